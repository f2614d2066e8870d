#include "platform/spreadsheet/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/spreadsheet/spreadsheet_error.h"

namespace conferencia::spreadsheet {
namespace {

constexpr std::size_t kMaxKeptNameBytes = 200;

std::string systemReason(const std::string &what, int error) { return what + ": " + std::strerror(error); }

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

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    // A hidden name in the same folder, so that the final rename stays on
    // one file system and is atomic.
    std::string name = ".";
    // Cut long names so that the suffix still fits the file system's limit.
    name += target_.filename().string().substr(0, kMaxKeptNameBytes);
    name += ".tmp-XXXXXX";
    std::string pattern = (folder / name).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) throw SpreadsheetError(target_, systemReason("cannot create a temporary file in its folder", errno));
    ::close(fd);
    temporary_ = buffer.data();
}

AtomicFile::~AtomicFile() {
    if (!committed_) ::unlink(temporary_.c_str());
}

void AtomicFile::commit() {
    int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw SpreadsheetError(target_, systemReason("cannot reopen the temporary file", errno));
    struct stat existing {};
    mode_t mode = ::stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    bool ok = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int error = errno;
    ::close(fd);
    if (!ok) throw SpreadsheetError(target_, systemReason("cannot flush the temporary file", error));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw SpreadsheetError(target_, systemReason("cannot replace the file", errno));
    committed_ = true;
}

}  // namespace conferencia::spreadsheet
