#include "platform/spreadsheet/xls/compound_file.h"

#include <algorithm>
#include <array>

#include "platform/spreadsheet/xls/byte_buffer.h"

namespace conferencia::spreadsheet::xls {
namespace {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint16_t kSectorShift = 9;
constexpr std::uint16_t kMiniSectorShift = 6;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kIdsPerSector = kSectorSize / 4;
constexpr std::uint32_t kHeaderDifatEntries = 109;
constexpr std::uint32_t kDifatEntriesPerSector = kIdsPerSector - 1;  // the last one chains to the next DIFAT sector
constexpr std::uint64_t kMaxStreamSize = 0x7FFFFFFF;

// Special sector numbers.
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Header fields.
constexpr std::array<std::uint8_t, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderMinorVersion = 0x18;
constexpr std::size_t kHeaderMajorVersion = 0x1A;
constexpr std::size_t kHeaderByteOrder = 0x1C;
constexpr std::size_t kHeaderSectorShift = 0x1E;
constexpr std::size_t kHeaderMiniSectorShift = 0x20;
constexpr std::size_t kHeaderDirectorySectors = 0x28;
constexpr std::size_t kHeaderFatSectors = 0x2C;
constexpr std::size_t kHeaderFirstDirectorySector = 0x30;
constexpr std::size_t kHeaderMiniStreamCutoff = 0x38;
constexpr std::size_t kHeaderFirstMiniFatSector = 0x3C;
constexpr std::size_t kHeaderMiniFatSectors = 0x40;
constexpr std::size_t kHeaderFirstDifatSector = 0x44;
constexpr std::size_t kHeaderDifatSectors = 0x48;
constexpr std::size_t kHeaderDifat = 0x4C;
constexpr std::uint16_t kMinorVersion = 0x003E;
constexpr std::uint16_t kMajorVersion3 = 0x0003;
constexpr std::uint16_t kLittleEndianMark = 0xFFFE;

// Directory entry fields.
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kEntriesPerSector = kSectorSize / kEntrySize;
constexpr std::size_t kEntryNameBytes = 64;
constexpr std::size_t kEntryNameLength = 0x40;
constexpr std::size_t kEntryType = 0x42;
constexpr std::size_t kEntryColour = 0x43;
constexpr std::size_t kEntryLeftSibling = 0x44;
constexpr std::size_t kEntryRightSibling = 0x48;
constexpr std::size_t kEntryChild = 0x4C;
constexpr std::size_t kEntryStartSector = 0x74;
constexpr std::size_t kEntryStreamSize = 0x78;
constexpr std::uint8_t kTypeStream = 2;
constexpr std::uint8_t kTypeRoot = 5;
constexpr std::uint8_t kBlack = 1;
constexpr std::uint32_t kWorkbookEntry = 1;

std::uint32_t sectorsFor(std::uint64_t bytes) { return static_cast<std::uint32_t>((bytes + kSectorSize - 1) / kSectorSize); }

void writeEntry(std::uint8_t *entry, const std::u16string &name, std::uint8_t type, std::uint32_t child,
                std::uint32_t startSector, std::uint32_t size) {
    for (std::size_t i = 0; i < name.size(); ++i) storeU16(entry + 2 * i, name[i]);
    storeU16(entry + kEntryNameLength, static_cast<std::uint16_t>((name.size() + 1) * 2));  // with the terminator
    entry[kEntryType] = type;
    entry[kEntryColour] = kBlack;
    storeU32(entry + kEntryLeftSibling, kNoStream);
    storeU32(entry + kEntryRightSibling, kNoStream);
    storeU32(entry + kEntryChild, child);
    storeU32(entry + kEntryStartSector, startSector);
    storeU64(entry + kEntryStreamSize, size);
}

}  // namespace

CompoundFileWriter::CompoundFileWriter(FileSink &sink) : sink_(sink) {
    std::array<std::uint8_t, kSectorSize> placeholder{};
    sink_.write(placeholder.data(), placeholder.size());
}

void CompoundFileWriter::write(const void *data, std::size_t size) {
    if (size_ + size > kMaxStreamSize) throw IoError("a pasta de trabalho passa dos 2 GiB que um arquivo XLS comporta");
    sink_.write(data, size);
    size_ += size;
}

void CompoundFileWriter::finish(const std::u16string &streamName) {
    // Pad to the mini-stream cutoff and to a whole sector.
    const std::uint64_t stored = std::max<std::uint64_t>(size_, kMiniStreamCutoff);
    const std::uint32_t streamSectors = sectorsFor(stored);
    const std::uint64_t padding = std::uint64_t{streamSectors} * kSectorSize - size_;
    std::array<std::uint8_t, kSectorSize> zeros{};
    for (std::uint64_t left = padding; left > 0;) {
        auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
        sink_.write(zeros.data(), chunk);
        left -= chunk;
    }

    // The FAT must also map its own sectors and those of the DIFAT.
    constexpr std::uint32_t directorySectors = 1;
    std::uint32_t fatSectors = 0;
    std::uint32_t difatSectors = 0;
    for (;;) {
        const std::uint32_t all = streamSectors + directorySectors + fatSectors + difatSectors;
        const std::uint32_t neededFat = (all + kIdsPerSector - 1) / kIdsPerSector;
        const std::uint32_t neededDifat =
            neededFat > kHeaderDifatEntries
                ? (neededFat - kHeaderDifatEntries + kDifatEntriesPerSector - 1) / kDifatEntriesPerSector
                : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors) break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    const std::uint32_t firstFat = streamSectors;
    const std::uint32_t firstDifat = firstFat + fatSectors;
    const std::uint32_t directory = firstDifat + difatSectors;

    writeFat(streamSectors, fatSectors, difatSectors);
    writeDifat(firstFat, fatSectors, firstDifat, difatSectors);
    writeDirectory(streamName, static_cast<std::uint32_t>(stored));
    writeHeader(firstFat, fatSectors, difatSectors ? firstDifat : kEndOfChain, difatSectors, directory);
}

void CompoundFileWriter::writeFat(std::uint32_t streamSectors, std::uint32_t fatSectors, std::uint32_t difatSectors) {
    const std::uint32_t firstFat = streamSectors;
    const std::uint32_t firstDifat = firstFat + fatSectors;
    const std::uint32_t directory = firstDifat + difatSectors;
    ByteBuffer sector;
    sector.reserve(kSectorSize);
    for (std::uint32_t id = 0; id < fatSectors * kIdsPerSector; ++id) {
        std::uint32_t next = kFreeSector;
        if (id < streamSectors) next = id + 1 == streamSectors ? kEndOfChain : id + 1;
        else if (id < firstDifat) next = kFatSector;
        else if (id < directory) next = kDifatSector;
        else if (id == directory) next = kEndOfChain;
        sector.u32(next);
        if (sector.size() == kSectorSize) {
            sink_.write(sector.data(), sector.size());
            sector.clear();
        }
    }
}

void CompoundFileWriter::writeDifat(std::uint32_t firstFat, std::uint32_t fatSectors, std::uint32_t firstDifat,
                                    std::uint32_t difatSectors) {
    ByteBuffer sector;
    std::uint32_t fat = kHeaderDifatEntries;  // the header lists the first ones
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        sector.clear();
        for (std::uint32_t i = 0; i < kDifatEntriesPerSector; ++i, ++fat)
            sector.u32(fat < fatSectors ? firstFat + fat : kFreeSector);
        sector.u32(d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
        sink_.write(sector.data(), sector.size());
    }
}

void CompoundFileWriter::writeDirectory(const std::u16string &streamName, std::uint32_t streamSize) {
    std::array<std::uint8_t, kSectorSize> sector{};
    for (std::size_t e = 0; e < kEntriesPerSector; ++e) {
        std::uint8_t *entry = sector.data() + e * kEntrySize;
        storeU32(entry + kEntryLeftSibling, kNoStream);
        storeU32(entry + kEntryRightSibling, kNoStream);
        storeU32(entry + kEntryChild, kNoStream);
    }
    writeEntry(sector.data(), u"Root Entry", kTypeRoot, kWorkbookEntry, kEndOfChain, 0);
    const std::u16string name = streamName.substr(0, kEntryNameBytes / 2 - 1);
    writeEntry(sector.data() + kWorkbookEntry * kEntrySize, name, kTypeStream, kNoStream, 0, streamSize);
    sink_.write(sector.data(), sector.size());
}

void CompoundFileWriter::writeHeader(std::uint32_t firstFat, std::uint32_t fatSectors, std::uint32_t firstDifat,
                                     std::uint32_t difatSectors, std::uint32_t directorySector) {
    std::array<std::uint8_t, kSectorSize> header{};
    std::copy(kSignature.begin(), kSignature.end(), header.begin());
    storeU16(&header[kHeaderMinorVersion], kMinorVersion);
    storeU16(&header[kHeaderMajorVersion], kMajorVersion3);
    storeU16(&header[kHeaderByteOrder], kLittleEndianMark);
    storeU16(&header[kHeaderSectorShift], kSectorShift);
    storeU16(&header[kHeaderMiniSectorShift], kMiniSectorShift);
    storeU32(&header[kHeaderDirectorySectors], 0);  // always 0 in version 3
    storeU32(&header[kHeaderFatSectors], fatSectors);
    storeU32(&header[kHeaderFirstDirectorySector], directorySector);
    storeU32(&header[kHeaderMiniStreamCutoff], kMiniStreamCutoff);
    storeU32(&header[kHeaderFirstMiniFatSector], kEndOfChain);
    storeU32(&header[kHeaderMiniFatSectors], 0);
    storeU32(&header[kHeaderFirstDifatSector], firstDifat);
    storeU32(&header[kHeaderDifatSectors], difatSectors);
    for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        storeU32(&header[kHeaderDifat + 4 * i], i < fatSectors ? firstFat + i : kFreeSector);
    sink_.seek(0);
    sink_.write(header.data(), header.size());
}

}  // namespace conferencia::spreadsheet::xls
