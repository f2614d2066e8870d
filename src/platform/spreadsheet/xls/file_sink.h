#pragma once
// A file opened for writing whose every failure (full disk, I/O error)
// becomes an IoError carrying the system's reason.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace conferencia::spreadsheet::xls {

class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileSink {
public:
    /// Opens (and truncates) the file; a null path opens an anonymous
    /// temporary file that disappears when closed.
    explicit FileSink(const std::filesystem::path *path);
    ~FileSink();
    FileSink(const FileSink &) = delete;
    FileSink &operator=(const FileSink &) = delete;

    void write(const void *data, std::size_t size);
    void seek(std::uint64_t offset);
    /// Reads `size` bytes at the current position; for reading back a
    /// temporary file after rewinding it.
    void read(void *data, std::size_t size);
    /// Flushes and closes; errors that only show on closing are thrown here.
    void close();

private:
    [[noreturn]] void fail(const char *doing) const;

    std::FILE *file_ = nullptr;
};

}  // namespace conferencia::spreadsheet::xls
