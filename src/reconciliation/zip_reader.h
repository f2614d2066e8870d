#pragma once
// Reads the members of a ZIP archive held in memory (stored or deflated,
// no ZIP64, no encryption), as an XLSX package needs. Every offset and size
// is checked against the archive; members inflate to at most a fixed limit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::reconciliation {

class ZipReader {
public:
    /// TableFileError when `bytes` is no ZIP archive this reader can read.
    explicit ZipReader(std::string_view bytes);

    /// The member's contents, std::nullopt when the archive has no such
    /// member; TableFileError when it is damaged.
    std::optional<std::string> read(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        uint16_t method = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint32_t localOffset = 0;
    };
    std::string_view bytes_;
    std::vector<Entry> entries_;
};

}  // namespace conferencia::reconciliation
