#pragma once
// One column of a result table, Qt-free so the batch export lays out its
// sheets exactly as the grids do.

#include <string>

namespace conferencia::grid {

struct ColumnSpec {
    std::string caption;    // UTF-8
    std::string fieldName;  // matched without regard to case
    int width = 0;          // pixels; 0 takes kDefaultColumnWidth
    /// Footer shows the sum of the shown rows, added as
    /// they are and rounded only for display, in the
    /// field's display format (",0.00" when the field has none).
    bool footerSum = false;
    /// Non-empty: footer shows the number of shown rows in this format
    /// ("Total:,0"); wins over footerSum.
    std::string footerCountFormat;
    /// Texts longer than this many characters are cut in the display; 0 keeps
    /// them whole. Exports always get the whole text.
    int maxDisplayLength = 0;
};

inline constexpr int kDefaultColumnWidth = 64;

/// What a column holds, decided from its field's type and display format.
enum class ValueKind { Text, Integer, Number, Money, Date, DateTime };

}  // namespace conferencia::grid
