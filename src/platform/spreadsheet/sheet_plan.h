#pragma once
// Splits the tables of a workbook into sheets that fit the format's row
// limit. A table longer than one sheet continues on further sheets, each
// with the header row again; the footer goes after the last data row.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/spreadsheet/sheet_source.h"

namespace conferencia::spreadsheet {

struct SheetPart {
    std::size_t source = 0;    // index into the tables given
    std::string name;          // unique, acceptable sheet name
    std::size_t firstRow = 0;  // first data row of the table on this sheet
    std::size_t rowCount = 0;  // data rows on this sheet
    std::vector<FooterCell> footer;  // empty unless this is the table's last sheet and it has a footer
};

/// Sheets for the tables, in order. `rowsPerSheet` counts every row of a
/// sheet (header and footer too) and must be at least 3. A table without
/// rows still gets one sheet with its header (and footer).
std::vector<SheetPart> planSheets(const std::vector<const SheetSource *> &sources, std::size_t rowsPerSheet);

class SheetNames;

/// The sheets of one table, named from `names` (which then holds them);
/// `index` goes into each part's `source`. For writers that get their
/// tables one at a time.
std::vector<SheetPart> planTable(const SheetSource &source, std::size_t index, std::size_t rowsPerSheet,
                                 SheetNames &names);

/// The footer to write: empty when the source has none or none present.
std::vector<FooterCell> effectiveFooter(const SheetSource &source);

/// Data rows over all tables.
std::size_t totalRows(const std::vector<const SheetSource *> &sources);

}  // namespace conferencia::spreadsheet
