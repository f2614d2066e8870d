#pragma once
// Every sheet opens ready to use: its header row frozen, and an autofilter
// over the header and the data rows. The footer row stays outside the
// filter, so sorting or filtering never moves or hides the totals.

#include <cstddef>
#include <string>

#include "platform/spreadsheet/sheet_plan.h"

namespace conferencia::spreadsheet {

/// The filtered block of one sheet, 0-based and inclusive: row 0 is the
/// header, `lastRow` the last data row (0 on a sheet without data rows).
struct HeaderFilter {
    bool present = false;  // false for a sheet without columns
    std::size_t lastRow = 0;
    std::size_t lastColumn = 0;
};

HeaderFilter headerFilter(std::size_t columnCount, const SheetPart &part);

/// A cell reference in A1 style ("A1", "AB12"), absolute ("$A$1") on request.
std::string cellReference(std::size_t row, std::size_t column, bool absolute = false);

/// "A1:F11" for the filter, or "$A$1:$F$11" when absolute.
std::string rangeReference(const HeaderFilter &filter, bool absolute = false);

}  // namespace conferencia::spreadsheet
