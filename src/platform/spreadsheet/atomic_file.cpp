#include "platform/spreadsheet/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/files/link_target.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/stale_temporaries.h"
#include "platform/spreadsheet/temporary_registry.h"

namespace conferencia::spreadsheet {
namespace {

std::string systemReason(const std::string &what, int error) { return what + ": " + describeSystemError(error); }

const char *kReadOnly =
    "o arquivo é somente leitura e não foi substituído; grave a planilha com outro nome ou libere a gravação do "
    "arquivo";

// The permissions a newly created file would get: 0666 less the umask.
// Read from /proc so that other threads never see a changed umask.
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 0644;
}

// A file nobody may write to, or that we may not write to, is read-only: as
// a spreadsheet program would, we refuse to put another file in its place.
bool isReadOnly(const std::filesystem::path &target, const struct stat &st) {
    if ((st.st_mode & 0222) == 0) return true;
    return ::access(target.c_str(), W_OK) != 0 && errno == EACCES;
}

// The existing target, checked: nothing there, or a writable file.
bool existingTarget(const std::filesystem::path &target, struct stat &st) {
    if (::stat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return false;
        throw SpreadsheetError(target, systemReason("não foi possível examinar o arquivo", errno));
    }
    if (S_ISDIR(st.st_mode)) throw SpreadsheetError(target, "é uma pasta, não um arquivo");
    if (!S_ISREG(st.st_mode)) throw SpreadsheetError(target, "não é um arquivo comum");
    if (isReadOnly(target, st)) throw SpreadsheetError(target, kReadOnly);
    return true;
}

std::filesystem::path folderOf(const std::filesystem::path &target) {
    std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string randomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string out;
    for (int i = 0; i < 6; ++i) out += kLetters[random() % (sizeof kLetters - 1)];
    return out;
}

// A link to a file stands for that file: it is the file that is replaced,
// in its own folder, and the link stays; a dangling link names the file to
// create, as a spreadsheet program saving through it would. Anything else
// is taken as named; a loop of links is refused.
std::filesystem::path followLink(const std::filesystem::path &target) {
    const std::optional<std::filesystem::path> followed = files::linkTarget(target);
    if (!followed) throw SpreadsheetError(target, systemReason("não foi possível examinar o arquivo", ELOOP));
    return *followed;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target, Temporary temporary) : target_(followLink(std::move(target))) {
    struct stat st {};
    existingTarget(target_, st);
    const std::filesystem::path folder = folderOf(target_);
    // What an export killed here before left behind goes now.
    removeStaleTemporaries(folder);
    if (temporary == Temporary::UnnamedWhenPossible) fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        // Its hidden name between link and rename is covered by this lock.
        lockTemporary(fd_);
        // Writers reopen it by this name, and commit links it from there.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::access(self.c_str(), W_OK) == 0) {
            temporary_ = self;
            unnamed_ = true;
            return;
        }
        ::close(fd_);
        fd_ = -1;
    }
    // The file system refuses unnamed files (or /proc is missing): a named
    // one, whose errors also tell what is wrong with the folder.
    createNamed();
}

void AtomicFile::createNamed() {
    // A hidden name in the target's folder, so that the final rename stays
    // on one file system and is atomic.
    std::string pattern = temporaryPrefix(target_) + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd_ < 0) throw SpreadsheetError(target_, systemReason("não foi possível criar um arquivo na pasta", errno));
    temporary_ = buffer.data();
    registrySlot_ = registerTemporary(temporary_.string());
    // Held until the descriptor closes: a later export sees the file is ours.
    lockTemporary(fd_);
}

AtomicFile::~AtomicFile() {
    if (!committed_ && !unnamed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    unregisterTemporary(registrySlot_);
    if (fd_ >= 0) ::close(fd_);
}

void AtomicFile::linkUnnamed() {
    if (::linkat(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) throw SpreadsheetError(target_, systemReason("não foi possível gravar o arquivo", errno));
    // A file is there: a hidden name first, then a rename over it, so that
    // readers never see the target missing.
    std::string hidden;
    for (int attempt = 0;; ++attempt) {
        hidden = temporaryPrefix(target_) + randomSuffix();
        if (::linkat(AT_FDCWD, temporary_.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        if (errno != EEXIST || attempt == 100)
            throw SpreadsheetError(target_, systemReason("não foi possível gravar o arquivo", errno));
    }
    const int slot = registerTemporary(hidden);
    const int renamed = ::rename(hidden.c_str(), target_.c_str());
    const int error = errno;
    if (renamed != 0) ::unlink(hidden.c_str());
    unregisterTemporary(slot);
    if (renamed != 0) throw SpreadsheetError(target_, systemReason("não foi possível substituir o arquivo", error));
}

void AtomicFile::commit() {
    struct stat existing {};
    const mode_t mode = existingTarget(target_, existing) ? (existing.st_mode & 07777) : newFileMode();
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0)
        throw SpreadsheetError(target_, systemReason("não foi possível gravar o arquivo no disco", errno));
    if (unnamed_) {
        linkUnnamed();
    } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        throw SpreadsheetError(target_, systemReason("não foi possível substituir o arquivo", errno));
    }
    committed_ = true;
    unregisterTemporary(registrySlot_);
    registrySlot_ = -1;
}

}  // namespace conferencia::spreadsheet
