#include "reconciliation/compound_file_reader.h"

#include <algorithm>

#include "reconciliation/byte_reading.h"
#include "reconciliation/table_file.h"
#include "reconciliation/zip_reader.h"

namespace conferencia::reconciliation {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFreeSector = 0xFFFFFFFFu;
constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

[[noreturn]] void damaged(const std::string &why) { throw TableFileError("não é um XLS legível (" + why + ")"); }

}  // namespace

bool isCompoundFile(std::string_view file) { return file.substr(0, 8) == kSignature; }

CompoundFile::CompoundFile(std::string_view file, ImportBudget &budget) : file_(file), budget_(budget) {
    if (file.size() < 512 || !isCompoundFile(file)) damaged("não é um arquivo do Excel 97-2003");
    const uint16_t shift = le16(file, 0x1E);
    const uint16_t miniShift = le16(file, 0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6) damaged("tamanho de setor");
    sectorSize_ = size_t{1} << shift;
    miniCutoff_ = le32(file, 0x38);
    const size_t sectors = sectorCount();
    // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
    // Each of them is a sector of the file, named once: so the FAT is never
    // larger than the file.
    const uint32_t fatSectors = le32(file, 0x2C);
    if (fatSectors > sectors) damaged("FAT maior que o arquivo");
    std::vector<bool> named(sectors, false);
    std::vector<uint32_t> fatList;
    budget_.charge(sectors / 8 + 2 * size_t{fatSectors} * sizeof(uint32_t));
    auto addFatSector = [&](uint32_t index) {
        if (index >= sectors) damaged("setor da FAT fora do arquivo");
        if (named[index]) damaged("setor da FAT nomeado duas vezes");
        named[index] = true;
        fatList.push_back(index);
    };
    for (size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) addFatSector(le32(file, 0x4C + i * 4));
    uint32_t difat = le32(file, 0x44);
    while (fatList.size() < fatSectors && difat != kEndOfChain && difat != kFreeSector) {
        if (difat >= sectors || named[difat]) damaged("cadeia DIFAT em laço");
        named[difat] = true;
        const std::string_view s = sector(difat);
        if (s.size() < sectorSize_) damaged("setor DIFAT cortado");
        for (size_t i = 0; i + 4 < sectorSize_ && fatList.size() < fatSectors; i += 4) addFatSector(le32(s, i));
        difat = le32(s, sectorSize_ - 4);
    }
    if (fatList.size() < fatSectors) damaged("FAT incompleta");
    // Entries past the file's last sector could only lead outside it.
    const size_t entries = std::min(size_t{fatSectors} * (sectorSize_ / 4), sectors);
    budget_.charge(entries * sizeof(uint32_t));
    fat_.reserve(entries);
    for (uint32_t index : fatList) {
        const std::string_view s = sector(index);
        for (size_t i = 0; i + 4 <= s.size() && fat_.size() < entries; i += 4) fat_.push_back(le32(s, i));
    }
    directory_ = chain(le32(file, 0x30), fat_);
    if (directory_.size() < 128) damaged("sem diretório");
    // The mini stream lives in the root entry's chain; its FAT has a chain of its own.
    const std::string miniFatBytes = chain(le32(file, 0x3C), fat_);
    budget_.charge(miniFatBytes.size());
    miniFat_.reserve(miniFatBytes.size() / 4);
    for (size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4) miniFat_.push_back(le32(miniFatBytes, i));
    miniStream_ = chain(le32(directory_, 116), fat_);
}

size_t CompoundFile::sectorCount() const {
    // The header takes the place of sector -1; the last sector may be cut short.
    return file_.size() <= sectorSize_ ? 0 : (file_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;
}

std::string_view CompoundFile::sector(uint32_t index) const {
    const size_t offset = (size_t{index} + 1) * sectorSize_;
    if (index >= 0xFFFFFFFAu || offset >= file_.size()) damaged("setor fora do arquivo");
    // The last sector may be cut short by a writer that does not pad.
    return file_.substr(offset, std::min(sectorSize_, file_.size() - offset));
}

std::string CompoundFile::chain(uint32_t start, const std::vector<uint32_t> &table) const {
    // First the chain's length, each sector visited once; then its bytes, in
    // a buffer made to measure.
    std::vector<bool> visited(table.size(), false);
    budget_.charge(table.size() / 8 + 1);
    size_t bytes = 0;
    for (uint32_t s = start; s != kEndOfChain && s != kFreeSector;) {
        if (s >= table.size()) damaged("setor sem entrada na FAT");
        if (visited[s]) damaged("cadeia de setores em laço");
        visited[s] = true;
        bytes += sector(s).size();
        s = table[s];
    }
    budget_.charge(bytes + 1);
    std::string data;
    data.reserve(bytes);
    for (uint32_t s = start; s != kEndOfChain && s != kFreeSector; s = table[s]) data.append(sector(s));
    return data;
}

std::string CompoundFile::miniChain(uint32_t start) const {
    std::vector<bool> visited(miniFat_.size(), false);
    budget_.charge(miniFat_.size() / 8 + 1);
    size_t bytes = 0;
    for (uint32_t s = start; s != kEndOfChain && s != kFreeSector;) {
        if (s >= miniFat_.size()) damaged("minissetor sem entrada na MiniFAT");
        if (visited[s]) damaged("cadeia de minissetores em laço");
        visited[s] = true;
        if (size_t{s} * 64 + 64 > miniStream_.size()) damaged("minissetor fora do fluxo");
        bytes += 64;
        s = miniFat_[s];
    }
    budget_.charge(bytes + 1);
    std::string data;
    data.reserve(bytes);
    for (uint32_t s = start; s != kEndOfChain && s != kFreeSector; s = miniFat_[s])
        data.append(miniStream_, size_t{s} * 64, 64);
    return data;
}

std::optional<size_t> CompoundFile::entryOf(std::string_view name) const {
    for (size_t at = 0; at + 128 <= directory_.size(); at += 128) {
        const std::string_view entry = std::string_view(directory_).substr(at, 128);
        if (entry[66] != 2) continue;  // not a stream
        const uint16_t nameBytes = le16(entry, 64);
        if (nameBytes < 2 || nameBytes > 64) continue;
        std::string entryName;
        for (size_t i = 0; i + 2 < nameBytes; i += 2) {
            const uint16_t c = le16(entry, i);
            entryName += c < 0x80 ? static_cast<char>(c) : '?';
        }
        if (sameAsciiName(entryName, name)) return at;
    }
    return std::nullopt;
}

bool CompoundFile::hasStream(std::string_view name) const { return entryOf(name).has_value(); }

std::optional<std::string> CompoundFile::stream(std::string_view name) const {
    const auto at = entryOf(name);
    if (!at) return std::nullopt;
    const std::string_view entry = std::string_view(directory_).substr(*at, 128);
    const uint32_t start = le32(entry, 116);
    const uint32_t size = le32(entry, 120);
    std::string data = size < miniCutoff_ ? miniChain(start) : chain(start, fat_);
    if (data.size() < size) damaged("fluxo " + std::string(name) + " mais curto que o declarado");
    data.resize(size);
    return data;
}

std::optional<std::string> readCompoundStream(std::string_view file, std::string_view name, ImportBudget &budget) {
    return CompoundFile(file, budget).stream(name);
}

}  // namespace conferencia::reconciliation
