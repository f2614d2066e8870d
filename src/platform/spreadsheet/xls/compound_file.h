#pragma once
// A compound file (OLE2 / [MS-CFB], version 3, 512-byte sectors) holding a
// single stream, written front to back: the stream's sectors first, then
// the FAT, the DIFAT sectors (when the FAT outgrows the 109 places in the
// header) and the directory; the header last, at offset 0.

#include <cstdint>
#include <string>

#include "platform/spreadsheet/xls/file_sink.h"

namespace conferencia::spreadsheet::xls {

class CompoundFileWriter {
public:
    /// Reserves the header sector of an empty file.
    explicit CompoundFileWriter(FileSink &sink);

    /// Appends bytes to the one stream.
    void write(const void *data, std::size_t size);
    std::uint64_t streamSize() const { return size_; }

    /// Ends the stream and writes the container's structures. A stream
    /// shorter than 4,096 bytes is padded with zeros to that size, so that
    /// it lives in regular sectors rather than the mini stream. Throws
    /// IoError, also when the stream passes the 2 GiB a version 3 file holds.
    void finish(const std::u16string &streamName);

private:
    void writeFat(std::uint32_t streamSectors, std::uint32_t fatSectors, std::uint32_t difatSectors);
    void writeDifat(std::uint32_t firstFatSector, std::uint32_t fatSectors, std::uint32_t firstDifatSector,
                    std::uint32_t difatSectors);
    void writeDirectory(const std::u16string &streamName, std::uint32_t streamSize);
    void writeHeader(std::uint32_t firstFatSector, std::uint32_t fatSectors, std::uint32_t firstDifatSector,
                     std::uint32_t difatSectors, std::uint32_t directorySector);

    FileSink &sink_;
    std::uint64_t size_ = 0;
};

}  // namespace conferencia::spreadsheet::xls
