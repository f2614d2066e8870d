#include "zip_fixture.h"

#include <zlib.h>

#include <stdexcept>

namespace testing {
namespace {

void put16(std::string &b, uint32_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

std::string deflated(const std::string &raw) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("zlib");
    std::string out(deflateBound(&z, static_cast<uLong>(raw.size())), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

std::string zipArchive(const std::vector<ZipMember> &members) {
    std::string file, directory;
    for (const ZipMember &m : members) {
        const uint32_t crc = m.crc.value_or(static_cast<uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(m.contents.data()),
                  static_cast<uInt>(m.contents.size()))));
        const std::string data = m.deflate ? deflated(m.contents) : m.contents;
        auto common = [&](std::string &b) {
            put16(b, 20);  // version needed
            put16(b, m.flags);
            put16(b, m.deflate ? 8 : 0);
            put32(b, 0);  // time and date
            put32(b, crc);
            put32(b, static_cast<uint32_t>(data.size()));
            put32(b, static_cast<uint32_t>(m.contents.size()));
            put16(b, static_cast<uint32_t>(m.name.size()));
            put16(b, 0);  // extra
        };
        const uint32_t offset = static_cast<uint32_t>(file.size());
        put32(file, 0x04034b50);
        common(file);
        file += m.name + data;
        put32(directory, 0x02014b50);
        put16(directory, 20);  // made by
        common(directory);
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += m.name;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(file.size());
    file += directory;
    put32(file, 0x06054b50);
    put16(file, 0);
    put16(file, 0);
    put16(file, static_cast<uint32_t>(members.size()));
    put16(file, static_cast<uint32_t>(members.size()));
    put32(file, static_cast<uint32_t>(directory.size()));
    put32(file, directoryOffset);
    put16(file, 0);
    return file;
}

std::string xlsxPackage(const std::string &sheetData, const std::string &sharedStrings) {
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    std::vector<ZipMember> members = {
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + ns + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    if (!sharedStrings.empty()) members.push_back({"xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\">" + sharedStrings + "</sst>"});
    return zipArchive(members);
}

}  // namespace testing
