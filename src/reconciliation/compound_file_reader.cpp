#include "reconciliation/compound_file_reader.h"

#include <algorithm>
#include <vector>

#include "reconciliation/byte_reading.h"
#include "reconciliation/table_file.h"

namespace conferencia::reconciliation {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFreeSector = 0xFFFFFFFFu;

[[noreturn]] void damaged(const std::string &why) { throw TableFileError("não é um XLS legível (" + why + ")"); }

class Container {
public:
    explicit Container(std::string_view file) : file_(file) {
        if (file.size() < 512 || file.substr(0, 8) != std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
            damaged("não é um arquivo do Excel 97-2003");
        const uint16_t shift = le16(file, 0x1E);
        const uint16_t miniShift = le16(file, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6) damaged("tamanho de setor");
        sectorSize_ = size_t{1} << shift;
        miniCutoff_ = le32(file, 0x38);
        const uint32_t fatSectors = le32(file, 0x2C);
        // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
        std::vector<uint32_t> fatList;
        for (size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(le32(file, 0x4C + i * 4));
        uint32_t difat = le32(file, 0x44);
        size_t guard = 0;
        while (fatList.size() < fatSectors && difat != kEndOfChain && difat != kFreeSector) {
            if (++guard > sectorCount()) damaged("cadeia DIFAT em laço");
            const std::string_view s = sector(difat);
            if (s.size() < sectorSize_) damaged("setor DIFAT cortado");
            for (size_t i = 0; i + 4 < sectorSize_ && fatList.size() < fatSectors; i += 4) fatList.push_back(le32(s, i));
            difat = le32(s, sectorSize_ - 4);
        }
        if (fatList.size() < fatSectors) damaged("FAT incompleta");
        for (uint32_t index : fatList) {
            const std::string_view s = sector(index);
            for (size_t i = 0; i + 4 <= s.size(); i += 4) fat_.push_back(le32(s, i));
        }
        directory_ = chain(le32(file, 0x30), fat_);
        // The mini stream lives in the root entry's chain; its FAT has a chain of its own.
        if (directory_.size() < 128) damaged("sem diretório");
        miniFatBytes_ = chain(le32(file, 0x3C), fat_);
        for (size_t i = 0; i + 4 <= miniFatBytes_.size(); i += 4) miniFat_.push_back(le32(miniFatBytes_, i));
        miniStream_ = chain(le32(directory_, 116), fat_);
    }

    std::optional<std::string> stream(std::string_view name) const {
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
            if (!sameName(entryName, name)) continue;
            const uint32_t start = le32(entry, 116);
            const uint32_t size = le32(entry, 120);
            std::string data = size < miniCutoff_ ? miniChain(start) : chain(start, fat_);
            if (data.size() < size) damaged("fluxo " + entryName + " mais curto que o declarado");
            data.resize(size);
            return data;
        }
        return std::nullopt;
    }

private:
    static bool sameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
            if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
            if (x != y) return false;
        }
        return true;
    }

    size_t sectorCount() const { return (file_.size() - 512) / sectorSize_ + 1; }

    std::string_view sector(uint32_t index) const {
        const size_t offset = (size_t{index} + 1) * sectorSize_;
        if (index >= 0xFFFFFFFAu || offset >= file_.size()) damaged("setor fora do arquivo");
        // The last sector may be cut short by a writer that does not pad.
        return file_.substr(offset, std::min(sectorSize_, file_.size() - offset));
    }

    std::string chain(uint32_t start, const std::vector<uint32_t> &table) const {
        std::string data;
        size_t guard = 0;
        for (uint32_t s = start; s != kEndOfChain && s != kFreeSector;) {
            if (++guard > table.size() + 1) damaged("cadeia de setores em laço");
            data.append(sector(s));
            if (s >= table.size()) damaged("setor sem entrada na FAT");
            s = table[s];
        }
        return data;
    }

    std::string miniChain(uint32_t start) const {
        std::string data;
        size_t guard = 0;
        for (uint32_t s = start; s != kEndOfChain && s != kFreeSector;) {
            if (++guard > miniFat_.size() + 1) damaged("cadeia de minissetores em laço");
            const size_t offset = size_t{s} * 64;
            if (offset + 64 > miniStream_.size()) damaged("minissetor fora do fluxo");
            data.append(miniStream_, offset, 64);
            if (s >= miniFat_.size()) damaged("minissetor sem entrada na MiniFAT");
            s = miniFat_[s];
        }
        return data;
    }

    std::string_view file_;
    size_t sectorSize_ = 512;
    uint32_t miniCutoff_ = 4096;
    std::vector<uint32_t> fat_;
    std::string directory_;
    std::string miniFatBytes_;
    std::vector<uint32_t> miniFat_;
    std::string miniStream_;
};

}  // namespace

std::optional<std::string> readCompoundStream(std::string_view file, std::string_view name) {
    return Container(file).stream(name);
}

}  // namespace conferencia::reconciliation
