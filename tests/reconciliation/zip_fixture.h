#pragma once
// ZIP archives written byte by byte for the XLSX reader's tests, so a test
// can give a member any name, size, CRC or flag a damaged or crafted file has.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing {

struct ZipMember {
    ZipMember(std::string name, std::string contents, bool deflate = true, std::optional<uint32_t> crc = {},
              uint16_t flags = 0)
        : name(std::move(name)), contents(std::move(contents)), deflate(deflate), crc(crc), flags(flags) {}
    std::string name;
    std::string contents;
    bool deflate = true;
    /// The CRC-32 written in place of the contents' own.
    std::optional<uint32_t> crc;
    /// The general purpose flags (1: enciphered).
    uint16_t flags = 0;
};

std::string zipArchive(const std::vector<ZipMember> &members);

/// A package whose first sheet is `sheetData` (the rows' XML), with
/// `sharedStrings` (the <si> items) when not empty.
std::string xlsxPackage(const std::string &sheetData, const std::string &sharedStrings = {});

}  // namespace testing
