#pragma once
// Writes one worksheet part: the bold header of captions, typed cells with
// inline strings (so memory does not grow with the texts seen) and the
// footer, as compact XML streamed into the archive.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/spreadsheet/header_filter.h"
#include "platform/spreadsheet/row_progress.h"
#include "platform/spreadsheet/sheet_plan.h"
#include "platform/spreadsheet/sheet_source.h"
#include "platform/spreadsheet/xlsx/zip_archive.h"

namespace conferencia::spreadsheet::xlsx {

inline constexpr std::size_t kMaxRows = 1'048'576;
inline constexpr std::size_t kMaxColumns = 16'384;

class WorksheetWriter {
public:
    WorksheetWriter(ZipArchive &archive, RowProgress &progress, std::filesystem::path target);

    /// The part's XML as the current archive entry. `selected` marks the
    /// sheet shown on opening. Throws SpreadsheetError for a text too long
    /// for a cell; exceptions of the source pass through. Returns the sheet's
    /// autofilter block, which the workbook names.
    HeaderFilter write(const SheetSource &source, const SheetPart &part, bool selected);

private:
    void writeStart(const std::vector<Column> &columns, std::size_t lastRow, bool selected);
    void startRow(std::size_t rowNumber);
    void writeNumber(std::size_t column, double value, int style);
    void writeText(std::size_t column, std::string_view text, int style);
    [[noreturn]] void textTooLong(std::size_t column) const;

    ZipArchive &archive_;
    RowProgress &progress_;
    std::filesystem::path target_;
    const SheetPart *part_ = nullptr;
    std::vector<std::string> cellOpenings_;  // "<c r=\"B" per column
    char rowDigits_[16]{};
    std::size_t rowDigitCount_ = 0;
    std::string repaired_;  // a malformed text made valid
};

/// Column width in characters, as spreadsheet programs derive it from
/// pixels of the default font (7 pixels a digit, 5 of padding).
double columnWidthFromPixels(int pixels);

}  // namespace conferencia::spreadsheet::xlsx
