#include "platform/spreadsheet/xls/file_sink.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace conferencia::spreadsheet::xls {
namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

FileSink::FileSink(const std::filesystem::path *path) {
    file_ = path ? std::fopen(path->c_str(), "w+b") : std::tmpfile();
    if (!file_) fail(path ? "opening the file" : "creating a scratch file");
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::write(const void *data, std::size_t size) {
    if (size && std::fwrite(data, 1, size, file_) != size) fail("writing");
}

void FileSink::seek(std::uint64_t offset) {
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) fail("seeking");
}

void FileSink::read(void *data, std::size_t size) {
    if (size && std::fread(data, 1, size, file_) != size) fail("reading back");
}

void FileSink::close() {
    std::FILE *file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) fail("closing");
}

void FileSink::fail(const char *doing) const {
    int error = errno;
    throw IoError(std::string(doing) + " failed: " + (error ? std::strerror(error) : "unknown error"));
}

}  // namespace conferencia::spreadsheet::xls
