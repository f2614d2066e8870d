#pragma once
// Reads the members of a ZIP archive held in memory (stored or deflated,
// no ZIP64, no encryption), as an XLSX package needs. Every offset and size
// is checked against the archive, every member against its CRC-32, and the
// memory a member inflates to is charged to the import's budget first.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reconciliation/import_budget.h"

namespace conferencia::reconciliation {

class ZipReader {
public:
    /// TableFileError when `bytes` is no ZIP archive this reader can read.
    ZipReader(std::string_view bytes, ImportBudget &budget);

    /// The member's contents, std::nullopt when the archive has no such
    /// member; TableFileError when it is damaged. Names compare without
    /// regard to ASCII case, as the part names of a package do.
    std::optional<std::string> read(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint32_t localOffset = 0;
    };
    std::string_view bytes_;
    ImportBudget &budget_;
    std::vector<Entry> entries_;
};

/// ASCII letters compared without case.
bool sameAsciiName(std::string_view a, std::string_view b);

}  // namespace conferencia::reconciliation
