#pragma once
// The shared string table: every distinct text of the workbook once, the
// cells referring to it by index (LABELSST).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/spreadsheet/xls/byte_buffer.h"
#include "platform/spreadsheet/xls/xls_string.h"

namespace conferencia::spreadsheet::xls {

class SharedStrings {
public:
    /// The index of the text, adding it on first use. Counts every use.
    std::uint32_t indexOf(std::string_view utf8);

    std::size_t uniqueCount() const { return strings_.size(); }
    std::size_t totalCount() const { return uses_; }

    /// Appends SST, split into CONTINUE records at the record size limit
    /// (never inside a character; a string continued in a new record starts
    /// it with its encoding flag), followed by EXTSST. `streamOffset` is
    /// where `out`'s first byte lies in the workbook stream.
    void writeRecords(ByteBuffer &out, std::size_t streamOffset) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> index_;
    std::vector<XlsString> strings_;
    std::size_t uses_ = 0;
};

}  // namespace conferencia::spreadsheet::xls
