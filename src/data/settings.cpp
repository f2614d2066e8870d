#include "settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "data/system_error_text.h"
#include "platform/files/link_target.h"
#include "platform/secrets/secret_memory.h"
#include "platform/text/input_file.h"
#include "platform/text/text_file.h"

namespace conferencia::data {
namespace {

std::string home() {
    const char *h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

// Line feeds are not in the set because getline has already taken them off; a text of blanks only
// gives "".
std::string trim(const std::string &s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string describe(const std::string &path) { return "o arquivo de configurações " + path; }

// The message promises that the file was not altered, so call this only while the target is still
// untouched.
[[noreturn]] void fail(const std::string &path, const std::string &what) {
    throw SettingsError(describe(path) + " " + what + "; ele não foi alterado");
}

// Closes the descriptor on every way out, including the exceptions thrown by fail. Do not copy
// one: both copies would close the same number.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// A file saved by a Windows editor as UTF-8 starts with this mark.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

bool startsWithMark(const std::string &text) { return text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0; }

// The key of one line (as getline gives it): nothing for a line without
// meaning (blank, a comment, a section header: sections only group keys for
// the eye), else the trimmed name before the first '=', empty when the line
// is not "key=value".
std::optional<std::string> keyOfLine(const std::string &line) {
    // Files joined or saved again by Windows editors may carry the UTF-8
    // mark at the start of a line, or twice: it is no part of a key.
    std::string_view unmarked(line);
    while (unmarked.substr(0, kByteOrderMark.size()) == kByteOrderMark) unmarked.remove_prefix(kByteOrderMark.size());
    const std::string t = trim(std::string(unmarked));
    if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[') return std::nullopt;
    const auto eq = t.find('=');
    return eq == std::string::npos ? std::string() : trim(t.substr(0, eq));
}

// The value of a "key=value" line, kept exactly: a password may start or
// end with blanks. A Windows line end is not part of it.
std::string valueOfLine(const std::string &line) {
    std::string value = line.substr(line.find('=') + 1);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    return value;
}

// The file's bytes as UTF-8. Edited on Windows, it may be "ANSI"
// (Windows-1252), UTF-8 with the BOM or "Unicode" (UTF-16): a password
// typed there in Notepad is meant as the characters it shows. Strict
// reading refuses what cannot be text (UTF-32, a marked file that is not
// what its mark says, NUL bytes, nothing but blanks); lenient reading then
// finds nothing in it.
std::string settingsText(const std::string &bytes, const std::string &path, bool strict) {
    text::FileText decoded = text::decodeTextFile(bytes);
    if (!strict) return std::move(decoded.text);
    if (!decoded.problem.empty()) fail(path, decoded.problem + "; grave-o em UTF-8");
    if (decoded.text.find_first_not_of(" \t\r\n") == std::string::npos) fail(path, "está vazio");
    if (decoded.text.find('\0') != std::string::npos) fail(path, "está danificado: contém bytes nulos");
    return std::move(decoded.text);
}

// The lines of the file as key -> value. Strict parsing reports the first
// line that is not "key=value"; lenient parsing skips it.
std::map<std::string, std::string> parse(const std::string &text, const std::string &path, bool strict) {
    std::map<std::string, std::string> values;
    std::map<std::string, int> lineOf;
    std::istringstream in(startsWithMark(text) ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::optional<std::string> key = keyOfLine(line);
        if (!key) continue;
        if (key->empty()) {
            if (strict) fail(path, "está danificado: a linha " + std::to_string(number) + " não é chave=valor");
            continue;
        }
        if (strict && lineOf.count(*key))
            fail(path, "está danificado: a chave " + *key + " aparece duas vezes (linhas " +
                           std::to_string(lineOf[*key]) + " e " + std::to_string(number) + ")");
        lineOf[*key] = number;
        values[*key] = valueOfLine(line);
    }
    return values;
}

using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

// `text` with `changes` made, every other byte kept: a changed key gets its
// new value after the '=' of its own line, a removed key loses its line, a
// new key goes at the end with the line end of the file's first line. The
// lines are cut as parse() cuts them, so both agree on every key.
std::string edited(const std::string &text, const Changes &changes) {
    const bool marked = startsWithMark(text);
    std::string out = marked ? kByteOrderMark : std::string();
    std::string lineEnd;
    std::vector<std::string> found;
    for (size_t at = marked ? kByteOrderMark.size() : 0; at < text.size();) {
        const size_t newline = text.find('\n', at);
        const size_t stop = newline == std::string::npos ? text.size() : newline;
        const std::string line = text.substr(at, stop - at);
        const std::string end = newline == std::string::npos ? "" : "\n";
        at = newline == std::string::npos ? text.size() : newline + 1;
        const bool windows = !line.empty() && line.back() == '\r';
        if (lineEnd.empty() && !end.empty()) lineEnd = windows ? "\r\n" : "\n";

        const std::optional<std::string> key = keyOfLine(line);
        const auto change = std::find_if(changes.begin(), changes.end(),
                                         [&](const auto &c) { return key && c.first == *key; });
        if (change == changes.end()) {
            out += line + end;
            continue;
        }
        found.push_back(*key);
        if (!change->second) continue;
        if (valueOfLine(line) == *change->second) out += line + end;
        else out += line.substr(0, line.find('=') + 1) + *change->second + (windows ? "\r" : "") + end;
    }
    if (lineEnd.empty()) lineEnd = "\n";
    for (const auto &[key, value] : changes) {
        if (!value || std::find(found.begin(), found.end(), key) != found.end()) continue;
        // The last line gets its end first; a lone CR already is one.
        if (out.size() > (marked ? kByteOrderMark.size() : 0) && out.back() != '\n')
            out += out.back() == '\r' ? "\n" : lineEnd;
        out += key + "=" + *value + lineEnd;
    }
    return out;
}

// A key or value that would read back as something else (or break the
// lines around it) is refused before anything is written. Values are never
// shown: they may be passwords.
void checkWritable(const std::string &path, const std::string &key, const std::optional<std::string> &value) {
    if (key.find_first_of(std::string("=\r\n\0", 4)) != std::string::npos || keyOfLine(key + "=") != key)
        fail(path, "não pôde ser gravado: \"" + key + "\" não serve de chave");
    if (value && value->find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        fail(path, "não pôde ser gravado: o valor de " + key + " tem uma quebra de linha");
}

bool holdsSecrets(const std::map<std::string, std::string> &values) {
    for (const char *key : {Settings::kRolePassword, Settings::kPassword, Settings::kOdbcConnection}) {
        auto it = values.find(key);
        if (it != values.end() && !it->second.empty()) return true;
    }
    return false;
}

// A link to a file stands for that file, as for workbooks: the file is
// edited (or made) in its own folder and the link stays.
std::string followLink(const std::string &path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    // A link to a folder or a device, or a loop of links, is taken as named.
    const std::optional<std::filesystem::path> target = files::linkTarget(path);
    if (!target || (std::filesystem::exists(*target, ec) && !std::filesystem::is_regular_file(*target, ec))) return path;
    return target->string();
}

// A file without write permission, or one we may not write to, was locked
// by its owner: it is not replaced.
bool isReadOnly(const std::string &path, const struct stat &st) {
    if ((st.st_mode & 0222) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

// The file's bytes, with its status in `st`; std::nullopt when it does not
// exist. SettingsError when it is not a readable regular file: a fifo in its
// place is refused before it is opened, never waited on.
std::optional<std::string> fileText(const std::string &path, struct stat &st) {
    text::InputFile file = text::readInputFile(path);
    if (file.missing()) return std::nullopt;
    if (file.refusedType || file.error == EISDIR) fail(path, file.problem());
    if (!file.read()) fail(path, "não pode ser lido: " + file.problem());
    st = file.status;
    return std::move(file.bytes);
}

// Writes `text` to a private temporary file beside `path`, gives it `mode`
// once complete and puts it in place: by rename when replacing, by link
// (which refuses an existing name) otherwise. The temporary is created
// readable by its owner only, so a secret is never in a file others may
// read unless `mode` says so; it is removed whatever happens.
void writePrivateFile(const std::string &path, const std::string &text, mode_t mode, bool replace) {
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
    if (!error && mode != 0600 && ::fchmod(file.fd, mode) != 0) error = errno;
    if (!error && ::fsync(file.fd) != 0) error = errno;
    if (!error && (replace ? ::rename(temporary.c_str(), path.c_str()) : ::link(temporary.c_str(), path.c_str())) != 0)
        error = errno;
    if (error == EEXIST) fail(path, "já existe");
    if (error == EISDIR) fail(path, "é uma pasta, não um arquivo");
    if (error) fail(path, "não pôde ser gravado: " + systemErrorText(error));
}

}  // namespace

// A variable that is set but empty counts as unset and the next place is tried.
std::string Settings::defaultPath() {
    if (const char *p = std::getenv("CONFERENCIA_CONFIG"); p && *p) return p;
    if (const char *x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/conferencia/conferencia.ini";
    return home() + "/.config/conferencia/conferencia.ini";
}

std::string Settings::dataFolder() {
    std::string folder;
    if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x) folder = std::string(x) + "/conferencia";
    else folder = home() + "/.local/share/conferencia";
    // Failure here throws std::filesystem::filesystem_error, not SettingsError.
    std::filesystem::create_directories(folder);
    return folder;
}

Settings Settings::load(const std::string &path) {
    Settings s;
    // Anything but a readable regular file (a fifo above all) is no settings.
    const text::InputFile file = text::readInputFile(path);
    s.values_ = parse(settingsText(file.bytes, path, false), path, false);
    return s;
}

std::optional<Settings> Settings::read(const std::string &path, std::vector<std::string> *warnings) {
    struct stat st {};
    const std::optional<std::string> bytes = fileText(path, st);
    if (!bytes) return std::nullopt;

    Settings s;
    s.values_ = parse(settingsText(*bytes, path, true), path, true);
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

void Settings::set(const std::string &key, std::string value) {
    std::string &stored = values_[key];
    secrets::wipe(stored);
    stored = value;
    auto it = std::find_if(changes_.begin(), changes_.end(), [&](const auto &c) { return c.first == key; });
    if (it == changes_.end()) changes_.emplace_back(key, std::move(value));
    else it->second = std::move(value);
}

void Settings::remove(const std::string &key) {
    values_.erase(key);
    auto it = std::find_if(changes_.begin(), changes_.end(), [&](const auto &c) { return c.first == key; });
    if (it == changes_.end()) changes_.emplace_back(key, std::nullopt);
    else it->second.reset();
}

void Settings::save(const std::string &path) const {
    const std::string target = followLink(path);
    struct stat st {};
    const std::optional<std::string> old = fileText(target, st);
    if (!old) {
        for (const auto &[key, value] : values_) checkWritable(target, key, value);
        writePrivateFile(target, text(), 0600, true);
        return;
    }
    // A damaged file, or one with a key twice, is reported as read() does:
    // which of two lines to change would be a guess.
    const std::string decoded = settingsText(*old, target, true);
    // A UTF-8 file is edited byte for byte; one in Windows-1252 or UTF-16 is
    // edited as the text it holds and written back in UTF-8 with the mark,
    // which Windows editors read as such.
    const bool utf8 = (startsWithMark(*old) ? old->substr(kByteOrderMark.size()) : *old) == decoded;
    const std::string before = utf8 ? *old : kByteOrderMark + decoded;
    parse(before, target, true);
    for (const auto &[key, value] : changes_) checkWritable(target, key, value);
    const std::string text = edited(before, changes_);
    if (text == before) return;
    if (isReadOnly(target, st)) fail(target, "é somente leitura; libere a gravação dele para guardar as configurações");
    mode_t mode = st.st_mode & 07777;
    if (holdsSecrets(parse(text, target, false))) mode &= ~static_cast<mode_t>(077);
    writePrivateFile(target, text, mode, true);
}

void Settings::create(const std::string &path) const {
    for (const auto &[key, value] : values_) checkWritable(path, key, value);
    writePrivateFile(followLink(path), text(), 0600, false);
}

Settings &Settings::operator=(const Settings &other) {
    if (this != &other) {
        wipeAll();
        values_ = other.values_;
        changes_ = other.changes_;
    }
    return *this;
}

Settings &Settings::operator=(Settings &&other) noexcept {
    if (this != &other) {
        wipeAll();
        values_ = std::move(other.values_);
        changes_ = std::move(other.changes_);
    }
    return *this;
}

Settings::~Settings() { wipeAll(); }

void Settings::wipeAll() noexcept {
    for (auto &[key, value] : values_) secrets::wipe(value);
    for (auto &[key, value] : changes_)
        if (value) secrets::wipe(*value);
}

void Settings::forgetSecrets() {
    for (const char *key : {kRolePassword, kPassword, kOdbcConnection}) {
        auto it = values_.find(key);
        if (it == values_.end()) continue;
        secrets::wipe(it->second);
        values_.erase(it);
    }
    std::erase_if(changes_, [](auto &change) {
        const bool secret = change.first == kRolePassword || change.first == kPassword || change.first == kOdbcConnection;
        if (secret && change.second) secrets::wipe(*change.second);
        return secret;
    });
}

// Changes the map only, so the caller has to save when this returns true. A key present with an
// empty value counts as set and is kept.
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

// The user name is not reported, although ensureSecrets fills it in.
std::vector<std::string> Settings::missingSecrets() const {
    std::vector<std::string> missing;
    for (const char *key : {kRolePassword, kPassword})
        if (!value(key)) missing.push_back(key);
    return missing;
}

std::string randomPassword(size_t length) {
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device rd;
    // Both bounds are inclusive and sizeof counts the closing NUL, hence minus 2: 56 characters
    // give indexes 0 to 55.
    std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
    std::string out;
    for (size_t i = 0; i < length; ++i) out += kAlphabet[pick(rd)];
    return out;
}

}  // namespace conferencia::data
