#include "settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "data/system_error_text.h"
#include "platform/text/text_file.h"

namespace conferencia::data {
namespace {

std::string home() {
    const char *h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

std::string trim(const std::string &s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string describe(const std::string &path) { return "o arquivo de configurações " + path; }

[[noreturn]] void fail(const std::string &path, const std::string &what) {
    throw SettingsError(describe(path) + " " + what + "; ele não foi alterado");
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The file's bytes as UTF-8. Edited on Windows, it may be "ANSI"
// (Windows-1252), UTF-8 with the BOM or "Unicode" (UTF-16): a password
// typed there in Notepad is meant as the characters it shows. Strict
// reading refuses what cannot be text (UTF-32, a marked file that is not
// what its mark says); lenient reading then finds nothing in it.
std::string settingsText(const std::string &bytes, const std::string &path, bool strict) {
    text::FileText decoded = text::decodeTextFile(bytes);
    if (!decoded.problem.empty() && strict) fail(path, decoded.problem + "; grave-o em UTF-8");
    return std::move(decoded.text);
}

// The lines of the file as key -> value. Strict parsing reports the first
// line that is not "key=value"; lenient parsing skips it.
std::map<std::string, std::string> parse(const std::string &text, const std::string &path, bool strict) {
    std::map<std::string, std::string> values;
    std::map<std::string, int> lineOf;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[') continue;
        const auto eq = t.find('=');
        const std::string key = eq == std::string::npos ? std::string() : trim(t.substr(0, eq));
        if (key.empty()) {
            if (strict) fail(path, "está danificado: a linha " + std::to_string(number) + " não é chave=valor");
            continue;
        }
        if (strict && lineOf.count(key))
            fail(path, "está danificado: a chave " + key + " aparece duas vezes (linhas " +
                           std::to_string(lineOf[key]) + " e " + std::to_string(number) + ")");
        lineOf[key] = number;
        // The value is kept exactly: a password may start or end with blanks.
        std::string value = line.substr(line.find('=') + 1);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        values[key] = value;
    }
    return values;
}

// Writes `text` to a private temporary file beside `path` and puts it in
// place: by rename when replacing, by link (which refuses an existing name)
// otherwise. The temporary is removed whatever happens.
void writePrivateFile(const std::string &path, const std::string &text, bool replace) {
    const std::filesystem::path p(path);
    std::filesystem::path folder = p.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) fail(path, "não pôde ser gravado: a pasta " + folder.string() + ": " + systemErrorText(ec.value()));

    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) fail(path, "é uma pasta, não um arquivo");
        if (!replace) fail(path, "já existe");
    } else if (errno != ENOENT) {
        fail(path, "não pôde ser gravado: " + systemErrorText(errno));
    }

    std::string temporary = (folder / ("." + p.filename().string().substr(0, 200) + ".tmp-XXXXXX")).string();
    Descriptor file;
    file.fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (file.fd < 0) fail(path, "não pôde ser gravado: " + systemErrorText(errno));
    struct Remover {
        const std::string &name;
        ~Remover() { ::unlink(name.c_str()); }
    } remover{temporary};

    int error = 0;
    if (::fchmod(file.fd, 0600) != 0) error = errno;
    for (size_t done = 0; !error && done < text.size();) {
        const ssize_t n = ::write(file.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        else done += static_cast<size_t>(n);
    }
    if (!error && ::fsync(file.fd) != 0) error = errno;
    if (!error && (replace ? ::rename(temporary.c_str(), path.c_str()) : ::link(temporary.c_str(), path.c_str())) != 0)
        error = errno;
    if (error == EEXIST) fail(path, "já existe");
    if (error == EISDIR) fail(path, "é uma pasta, não um arquivo");
    if (error) fail(path, "não pôde ser gravado: " + systemErrorText(error));
}

}  // namespace

std::string Settings::defaultPath() {
    if (const char *p = std::getenv("CONFERENCIA_CONFIG"); p && *p) return p;
    if (const char *x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/conferencia/conferencia.ini";
    return home() + "/.config/conferencia/conferencia.ini";
}

std::string Settings::dataFolder() {
    std::string folder;
    if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x) folder = std::string(x) + "/conferencia";
    else folder = home() + "/.local/share/conferencia";
    std::filesystem::create_directories(folder);
    return folder;
}

Settings Settings::load(const std::string &path) {
    Settings s;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    s.values_ = parse(settingsText(text.str(), path, false), path, false);
    return s;
}

std::optional<Settings> Settings::read(const std::string &path, std::vector<std::string> *warnings) {
    Descriptor file;
    // Non-blocking, so that a fifo in its place is reported instead of waited on.
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == EISDIR) fail(path, "é uma pasta, não um arquivo");
        fail(path, "não pode ser lido: " + systemErrorText(errno));
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) fail(path, "não pode ser lido: " + systemErrorText(errno));
    if (S_ISDIR(st.st_mode)) fail(path, "é uma pasta, não um arquivo");
    if (!S_ISREG(st.st_mode)) fail(path, "não é um arquivo comum");

    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(path, "não pode ser lido: " + systemErrorText(errno));
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    const std::string decoded = settingsText(text, path, true);
    if (decoded.find_first_not_of(" \t\r\n") == std::string::npos) fail(path, "está vazio");
    if (decoded.find('\0') != std::string::npos) fail(path, "está danificado: contém bytes nulos");

    Settings s;
    s.values_ = parse(decoded, path, true);
    if (warnings && (st.st_mode & 077)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        warnings->push_back("aviso: " + describe(path) +
                            " guarda senhas mas pode ser lido por outros usuários (permissões " + mode +
                            "); restrinja-o com: chmod 600 " + path);
    }
    return s;
}

std::optional<std::string> Settings::value(const std::string &key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Settings::text() const {
    // Files written with the earlier English header still read: any line
    // that starts with '#' is a comment.
    std::string out = "# configurações do conferencia: guarde este arquivo só para você (contém senhas)\n";
    for (const auto &[k, v] : values_) out += k + "=" + v + "\n";
    return out;
}

void Settings::save(const std::string &path) const { writePrivateFile(path, text(), true); }

void Settings::create(const std::string &path) const { writePrivateFile(path, text(), false); }

bool Settings::ensureSecrets() {
    bool changed = false;
    for (const char *key : {kRolePassword, kPassword}) {
        if (!value(key)) {
            set(key, randomPassword());
            changed = true;
        }
    }
    if (!value(kUserName)) {
        set(kUserName, "conferencia");
        changed = true;
    }
    return changed;
}

std::vector<std::string> Settings::missingSecrets() const {
    std::vector<std::string> missing;
    for (const char *key : {kRolePassword, kPassword})
        if (!value(key)) missing.push_back(key);
    return missing;
}

std::string randomPassword(size_t length) {
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device rd;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
    std::string out;
    for (size_t i = 0; i < length; ++i) out += kAlphabet[pick(rd)];
    return out;
}

}  // namespace conferencia::data
