#pragma once
// A private temporary file that a fuzz target rewrites with each input, for
// the readers that take a path.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace conferencia::fuzz {

class TempFile {
public:
    explicit TempFile(const char *suffix) {
        const char *dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/conferencia-fuzz-XXXXXX" + suffix;
        fd_ = ::mkstemps(path_.data(), static_cast<int>(std::char_traits<char>::length(suffix)));
        if (fd_ < 0) throw std::runtime_error("cannot create " + path_);
    }
    ~TempFile() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    /// Replaces the file's content with `data`; returns its path.
    const std::string &write(const std::uint8_t *data, std::size_t size) {
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) std::abort();
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n <= 0) std::abort();
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return path_;
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace conferencia::fuzz
