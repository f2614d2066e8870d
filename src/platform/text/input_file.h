#pragma once
// The one way the program reads a file it is given (settings, translation
// file, map, trial balance, statement file): the whole file, refused before
// it is opened when it is not a regular file, so that a fifo, a device or a
// socket in its place is reported instead of waited on. Header-only, like
// the other text helpers; the wording of system errors lives here too so
// that every reader says them alike.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace conferencia::text {

/// "não existe", "sem permissão de acesso" ...: a failed system call's
/// reason in the user's words; the system's own text for a code without
/// a wording of ours.
inline std::string fileErrorText(int code) {
    switch (code) {
        case ENOENT: return "não existe";
        case ENAMETOOLONG: return "o caminho é longo demais";
        case EACCES:
        case EPERM: return "sem permissão de acesso";
        case ENOTDIR: return "uma parte do caminho não é uma pasta";
        case EISDIR: return "é uma pasta, não um arquivo";
        case EROFS: return "o sistema de arquivos é somente leitura";
        case ENOSPC: return "não há espaço no disco";
        case EDQUOT: return "a cota de disco acabou";
        case ELOOP: return "o caminho tem ligações simbólicas demais (talvez uma ligação aponte para si mesma)";
        case EEXIST: return "já existe";
        case EIO: return "erro de leitura ou gravação no dispositivo";
        case ENOMEM: return "falta memória";
        case EPIPE: return "o programa que lia a saída já a fechou";
        case EFBIG: return "o arquivo passou do tamanho permitido";
        default: return std::strerror(code);
    }
}

/// What a file of this type is, for a message: "é uma pasta, não um arquivo",
/// "é um canal (fifo), não um arquivo comum" ...
inline const char *fileKindText(mode_t mode) {
    if (S_ISDIR(mode)) return "é uma pasta, não um arquivo";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "é um dispositivo, não um arquivo comum";
    if (S_ISFIFO(mode)) return "é um canal (fifo), não um arquivo comum";
    if (S_ISSOCK(mode)) return "é um socket, não um arquivo comum";
    return "não é um arquivo comum";
}

/// A file read whole, or why it was not.
struct InputFile {
    std::string bytes;
    int error = 0;          // errno of the failed stat, open or read; 0 otherwise
    mode_t refusedType = 0;  // the type bits of a file that is not regular; 0 otherwise
    struct stat status {};   // of the opened file, when read

    bool read() const { return error == 0 && refusedType == 0; }
    bool missing() const { return error == ENOENT; }
    /// "não existe", "é um canal (fifo), não um arquivo comum" ...; empty when read.
    std::string problem() const {
        if (refusedType) return fileKindText(refusedType);
        return error ? fileErrorText(error) : std::string();
    }
};

/// Reads the file at `path` (a link is followed). Its type is checked by
/// name before it is opened, and again on the opened file, so that one put
/// in its place meanwhile is refused as well; the opening never waits.
inline InputFile readInputFile(const std::string &path) {
    InputFile file;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        file.error = errno;
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.refusedType = st.st_mode & S_IFMT;
        return file;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    if (::fstat(fd, &st) != 0) {
        file.error = errno;
        ::close(fd);
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.refusedType = st.st_mode & S_IFMT;
        ::close(fd);
        return file;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.error = errno;
            file.bytes.clear();
            break;
        }
        if (n == 0) break;
        file.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    file.status = st;
    return file;
}

}  // namespace conferencia::text
