#include "platform/spreadsheet/xls/file_sink.h"

#include <cerrno>
#include <string>

#include "platform/spreadsheet/spreadsheet_error.h"

namespace conferencia::spreadsheet::xls {
namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

FileSink::FileSink(const std::filesystem::path *path) {
    file_ = path ? std::fopen(path->c_str(), "w+b") : std::tmpfile();
    if (!file_) fail(path ? "abrir o arquivo" : "criar um arquivo de rascunho");
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::write(const void *data, std::size_t size) {
    if (size && std::fwrite(data, 1, size, file_) != size) fail("gravar");
}

void FileSink::seek(std::uint64_t offset) {
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) fail("posicionar no arquivo");
}

void FileSink::read(void *data, std::size_t size) {
    if (size && std::fread(data, 1, size, file_) != size) fail("reler");
}

void FileSink::close() {
    std::FILE *file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) fail("fechar o arquivo");
}

void FileSink::fail(const char *doing) const {
    int error = errno;
    throw IoError("não foi possível " + std::string(doing) + ": " + (error ? describeSystemError(error) : "erro desconhecido"));
}

}  // namespace conferencia::spreadsheet::xls
