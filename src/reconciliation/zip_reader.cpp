#include "reconciliation/zip_reader.h"

#include <zlib.h>

#include <algorithm>

#include "platform/db/connection_params.h"
#include "reconciliation/byte_reading.h"
#include "reconciliation/table_file.h"
#include "reconciliation/table_readers.h"

namespace conferencia::reconciliation {
namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
// No member of a trial balance comes near this; a larger one is a bomb.
constexpr uint32_t kMaxMemberSize = 256u << 20;

[[noreturn]] void damaged(const std::string &why) { throw TableFileError("não é um XLSX legível (" + why + ")"); }

[[noreturn]] void corrupt(const std::string &why) { throw TableFileError("está danificado: " + why); }

}  // namespace

bool sameAsciiName(std::string_view a, std::string_view b) { return db::equalsIgnoreCase(a, b); }

ZipReader::ZipReader(std::string_view bytes, ImportBudget &budget) : bytes_(bytes), budget_(budget) {
    if (bytes.size() < 22) damaged("arquivo curto demais");
    // The end record sits in the last 22 bytes plus a comment of up to 64 KiB.
    size_t end = std::string_view::npos;
    const size_t lowest = bytes.size() > 22 + 65535 ? bytes.size() - 22 - 65535 : 0;
    for (size_t at = bytes.size() - 22 + 1; at-- > lowest;) {
        if (le32(bytes, at) == kEndOfDirectory) {
            end = at;
            break;
        }
    }
    if (end == std::string_view::npos) damaged("sem diretório ZIP");
    const uint16_t count = le16(bytes, end + 10);
    const uint32_t directorySize = le32(bytes, end + 12);
    const uint32_t directoryOffset = le32(bytes, end + 16);
    if (directoryOffset == 0xFFFFFFFFu || count == 0xFFFF) damaged("ZIP64 não é aceito");
    if (directoryOffset > end || directorySize > end - directoryOffset) damaged("diretório fora do arquivo");
    size_t at = directoryOffset;
    for (uint16_t i = 0; i < count; ++i) {
        if (at + 46 > end || le32(bytes, at) != kDirectoryEntry) damaged("entrada de diretório danificada");
        Entry entry;
        const uint16_t flags = le16(bytes, at + 8);
        entry.method = le16(bytes, at + 10);
        entry.crc = le32(bytes, at + 16);
        entry.compressedSize = le32(bytes, at + 20);
        entry.size = le32(bytes, at + 24);
        const uint16_t nameLength = le16(bytes, at + 28);
        const uint16_t extraLength = le16(bytes, at + 30);
        const uint16_t commentLength = le16(bytes, at + 32);
        entry.localOffset = le32(bytes, at + 42);
        if (at + 46 + nameLength > end) damaged("nome de membro fora do diretório");
        entry.name = std::string(bytes.substr(at + 46, nameLength));
        if (flags & 1) throw TableFileError(kPasswordProtected);
        budget_.charge(3 * sizeof(Entry));
        budget_.chargeText(entry.name);
        entries_.push_back(std::move(entry));
        at += 46 + size_t{nameLength} + extraLength + commentLength;
    }
    // Two members whose names differ only in case: which one is the part cannot be told.
    std::vector<const Entry *> byName;
    budget_.charge(entries_.size() * 2 * sizeof(const Entry *));
    for (const Entry &e : entries_) byName.push_back(&e);
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    std::sort(byName.begin(), byName.end(), [&](const Entry *a, const Entry *b) {
        return std::lexicographical_compare(a->name.begin(), a->name.end(), b->name.begin(), b->name.end(),
                                            [&](char x, char y) { return upper(x) < upper(y); });
    });
    for (size_t i = 1; i < byName.size(); ++i)
        if (sameAsciiName(byName[i]->name, byName[i - 1]->name))
            corrupt("o pacote tem dois membros " + byName[i - 1]->name + " e " + byName[i]->name);
}

std::optional<std::string> ZipReader::read(std::string_view name) const {
    const Entry *found = nullptr;
    for (const Entry &e : entries_)
        if (sameAsciiName(e.name, name)) found = &e;
    if (!found) return std::nullopt;
    const Entry &e = *found;
    if (size_t{e.localOffset} + 30 > bytes_.size() || le32(bytes_, e.localOffset) != kLocalHeader)
        damaged("cabeçalho local de " + e.name);
    const size_t data = size_t{e.localOffset} + 30 + le16(bytes_, e.localOffset + 26) + le16(bytes_, e.localOffset + 28);
    if (data > bytes_.size() || e.compressedSize > bytes_.size() - data) damaged("dados de " + e.name + " fora do arquivo");
    if (e.size > kMaxMemberSize) damaged(e.name + " grande demais");
    const std::string_view packed = bytes_.substr(data, e.compressedSize);
    if (e.method != 0 && e.method != 8) damaged("compressão " + std::to_string(e.method) + " de " + e.name);
    if (e.method == 0 && e.compressedSize != e.size) damaged("tamanho de " + e.name);
    budget_.charge(size_t{e.size} + 1);
    const auto checked = [&](std::string contents) {
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(contents.data()),
                                static_cast<uInt>(contents.size()));
        if (crc != e.crc) corrupt("o conteúdo de " + e.name + " não confere (CRC-32)");
        return contents;
    };
    if (e.method == 0) return checked(std::string(packed));
    std::string out(e.size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) damaged("zlib");
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced != e.size) corrupt("os dados comprimidos de " + e.name + " não se leem");
    return checked(std::move(out));
}

}  // namespace conferencia::reconciliation
