#include "platform/spreadsheet/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string_view>

namespace conferencia::spreadsheet {
namespace {

constexpr std::size_t kMaxKeptNameBytes = 160;
constexpr std::size_t kRandomLetters = 6;
// A file this young may belong to a writer that has created it but not yet
// locked it.
constexpr std::time_t kYoungSeconds = 60;

// The machine's name reduced to letters and digits (it becomes part of a
// file name), at most 32 of them.
std::string hostTag() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "local";
    std::string tag;
    for (const char *c = name; *c && tag.size() < 32; ++c)
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) tag += *c;
    return tag.empty() ? "local" : tag;
}

std::string ownTag() { return ".tmp-" + hostTag() + "-"; }

// The process number of a temporary of this machine, or -1 when the name is
// not one of ours: ".NAME" + ownTag() + digits + "-" + six letters.
long writerOf(std::string_view name, const std::string &tag) {
    if (name.size() < 2 || name[0] != '.') return -1;
    if (name.size() < kRandomLetters + 2) return -1;
    const std::size_t dash = name.size() - kRandomLetters - 1;
    if (name[dash] != '-') return -1;
    std::size_t start = dash;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    if (start == dash || start < tag.size() + 2) return -1;
    if (name.substr(start - tag.size(), tag.size()) != tag) return -1;
    long pid = 0;
    for (std::size_t i = start; i < dash; ++i) {
        pid = pid * 10 + (name[i] - '0');
        if (pid > 1L << 30) return -1;
    }
    return pid;
}

bool processExists(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

bool locksUnsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS; }

}  // namespace

std::string temporaryPrefix(const std::filesystem::path &target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    return (folder / ("." + target.filename().string().substr(0, kMaxKeptNameBytes) + ownTag() +
                      std::to_string(::getpid()) + "-"))
        .string();
}

bool lockTemporary(int fd) {
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void removeStaleTemporaries(const std::filesystem::path &folder) {
    const std::string tag = ownTag();
    const std::string base = folder.empty() ? std::string(".") : folder.string();
    DIR *dir = ::opendir(base.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    const std::time_t now = std::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        const long pid = writerOf(entry->d_name, tag);
        if (pid < 0 || pid == ::getpid()) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        bool stale = false;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            const bool alive = processExists(pid);
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // Nobody holds it: its writer is gone, unless it is a live
                // process that has just created it and not yet locked it.
                stale = !alive || now - st.st_mtime > kYoungSeconds;
            } else {
                stale = locksUnsupported(errno) && !alive;
            }
        }
        // Removed while locked, so that no writer can take it meanwhile.
        if (stale) ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace conferencia::spreadsheet
