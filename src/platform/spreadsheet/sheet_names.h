#pragma once
// Sheet names a spreadsheet program accepts: at most 31 characters, none of
// []:*?/\ , not starting or ending with an apostrophe, unique within the
// workbook without regard to letter case.

#include <set>
#include <string>
#include <string_view>

namespace conferencia::spreadsheet {

inline constexpr std::size_t kMaxSheetNameLength = 31;

/// The wanted name made acceptable: forbidden characters and an apostrophe
/// at either end become '_', malformed UTF-8 becomes U+FFFD, an empty name
/// becomes "Sheet". Not yet cut to length.
std::string sanitizeSheetName(std::string_view wanted);

/// Hands out the names of one workbook.
class SheetNames {
public:
    /// A free name for the `part`-th sheet (1-based) of a table called
    /// `wanted`: the sanitized name for part 1, "name (part)" for later
    /// parts; when that is taken, the next free number. The base is cut so
    /// that the whole name fits in 31 characters.
    std::string claim(std::string_view wanted, std::size_t part = 1);

private:
    bool isFree(const std::string &name) const;

    std::set<std::u32string> taken_;  // case-folded
};

}  // namespace conferencia::spreadsheet
