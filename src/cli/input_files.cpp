#include "cli/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/arguments.h"
#include "data/system_error_text.h"
#include "platform/text/input_file.h"
#include "platform/text/text_file.h"

namespace conferencia::cli {
std::string pathForMessage(const std::string &path) {
    constexpr size_t kShown = 120;
    // A path of 300 bytes becomes its first 60 bytes, three dots, its last 60 and "(300 bytes)".
    // Up to 120 bytes it is shown whole.
    if (path.size() <= kShown) return path;
    return path.substr(0, kShown / 2) + "..." + path.substr(path.size() - kShown / 2) + " (" +
           std::to_string(path.size()) + " bytes)";
}

void requireRegularFile(const std::string &path, const std::string &role, const std::string &hint) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        std::string message = role + " " + pathForMessage(path) + ": " + data::systemErrorText(error);
        if (error == ENOENT && !hint.empty()) message += " " + hint;
        throw UsageError(message);
    }
    if (!S_ISREG(st.st_mode)) throw UsageError(role + " " + pathForMessage(path) + " " + text::fileKindText(st.st_mode));
}

void requireDatabaseFile(const std::string &path, const std::string &hint) {
    requireRegularFile(path, "o banco de dados", hint);
    static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its NUL
    // sizeof counts the terminating NUL, so 16 bytes are read and compared, the NUL included. A
    // file of 1 to 15 bytes fails on its length.
    char start[sizeof kHeader] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw UsageError("o banco de dados " + pathForMessage(path) + ": " + data::systemErrorText(errno));
    ssize_t n;
    // A signal can interrupt read before it delivers anything; that is no fault of the file, so
    // the call is repeated.
    do n = ::read(fd, start, sizeof start);
    while (n < 0 && errno == EINTR);
    // close may set errno itself, so the result of read is kept before it.
    const int error = errno;
    ::close(fd);
    if (n < 0) throw UsageError("o banco de dados " + pathForMessage(path) + ": " + data::systemErrorText(error));
    // An empty file is an empty database to SQLite.
    if (n != 0 && (n != static_cast<ssize_t>(sizeof start) || std::memcmp(start, kHeader, sizeof start) != 0))
        throw UsageError(pathForMessage(path) + " não é um banco de dados (o arquivo não começa como um banco SQLite)");
}

void requireTargetFolder(const std::string &target, const std::string &option) {
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    // A bare name such as saida.csv has an empty parent path, and stat on an empty path fails, so
    // the current folder is named explicitly.
    if (folder.empty()) folder = ".";
    const std::string shown = pathForMessage(folder.string());
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        throw UsageError("a pasta de " + option + " " + shown + ": " + data::systemErrorText(errno));
    if (!S_ISDIR(st.st_mode)) throw UsageError(option + ": " + shown + " não é uma pasta");
    // Creating a file in a folder takes both write and search permission on it; write alone is not
    // enough.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw UsageError("não é possível gravar na pasta " + shown + ": " + data::systemErrorText(errno));
}

namespace {

std::string readAll(int fd, const std::string &shown) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw UsageError(shown + ": " + data::systemErrorText(errno));
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

std::string decodedText(const std::string &text, const std::string &shown, InputEncoding encoding) {
    const text::UnicodeMark mark = text::unicodeMarkOf(text);
    if (text::isUtf16(mark) || mark == text::UnicodeMark::Utf32)
        throw UsageError(shown + " está em " + (text::isUtf16(mark) ? "UTF-16" : "UTF-32") + "; grave-o em UTF-8");
    // The mark says UTF-8 whatever --codificacao says.
    if (mark == text::UnicodeMark::Utf8) {
        const text::FileText marked = text::decodeTextFile(text);
        if (!marked.problem.empty())
            throw UsageError(shown + " " + marked.problem +
                             "; grave-o em UTF-8 (ou em ANSI, sem a marca, com --codificacao windows-1252)");
        return marked.text;
    }
    return inputText(text, encoding, shown);
}

}  // namespace

std::string readTextFile(const std::string &path, InputEncoding encoding) {
    text::InputFile file = text::readInputFile(path);
    if (!file.read()) {
        if (file.refusedType) throw UsageError("o arquivo " + pathForMessage(path) + " " + file.problem());
        throw UsageError("o arquivo " + pathForMessage(path) + ": " + file.problem());
    }
    return decodedText(file.bytes, "o arquivo " + pathForMessage(path), encoding);
}

std::string readStandardInput(InputEncoding encoding) {
    const std::string shown = "a entrada padrão";
    return decodedText(readAll(STDIN_FILENO, shown), shown, encoding);
}

}  // namespace conferencia::cli
