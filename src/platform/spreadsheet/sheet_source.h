#pragma once
// What a spreadsheet writer reads: one table with typed columns, its rows
// and an optional footer row. The result grids and the batch command
// implement it; the writers never see where the rows come from.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::spreadsheet {

/// How a column's numbers are shown. Text columns show numbers in the
/// General format; the kind never changes a value, only its number format.
enum class ColumnKind {
    Text,
    Integer,   // "0": whole numbers, never in scientific notation
    Number,    // General
    Money,     // "#,##0.00", with the reader's regional separators
    Date,      // "dd/mm/yyyy"
    DateTime,  // "dd/mm/yyyy hh:mm:ss"
};

struct Column {
    std::string caption;  // UTF-8; written bold in the header row
    ColumnKind kind = ColumnKind::Text;
    int widthPixels = 0;  // at 96 dpi; 0 or less keeps the workbook's default width
};

/// One cell as the source hands it over.
struct CellValue {
    enum class Type { Null, Number, Text, DateTime };

    Type type = Type::Null;
    /// Number, or DateTime as a day count since 1899-12-30 with the time of
    /// day as the fraction (a spreadsheet's serial date, 1900 system).
    double number = 0;
    /// UTF-8 text; the view must stay valid until the next call of
    /// SheetSource::cell on the same source.
    std::string_view text;

    static CellValue null() { return {}; }
    static CellValue ofNumber(double value) { return {Type::Number, value, {}}; }
    static CellValue ofText(std::string_view value) { return {Type::Text, 0, value}; }
    static CellValue ofDateTime(double dayCount) { return {Type::DateTime, dayCount, {}}; }
};

/// One cell of the footer row: nothing, or a total shown in a column kind's
/// format (normally Money).
struct FooterCell {
    bool present = false;
    double value = 0;
    ColumnKind format = ColumnKind::Money;

    static FooterCell none() { return {}; }
    static FooterCell sum(double total, ColumnKind format = ColumnKind::Money) { return {true, total, format}; }
};

/// A table to be written as one worksheet (or several, when its rows exceed
/// what one sheet of the format holds).
class SheetSource {
public:
    virtual ~SheetSource() = default;

    /// The wanted sheet name; writers replace the characters []:*?/\ , cut it
    /// to 31 characters and make it unique within the workbook.
    virtual std::string sheetName() const = 0;
    virtual const std::vector<Column> &columns() const = 0;
    virtual std::size_t rowCount() const = 0;
    /// Rows are asked for in ascending order, each row's columns left to
    /// right. May throw: the writer then removes its partial file and lets
    /// the exception through.
    virtual CellValue cell(std::size_t row, std::size_t column) const = 0;
    /// One entry per column, or empty for no footer row. A footer where no
    /// entry is present is not written either. Entries past the last column
    /// are ignored.
    virtual std::vector<FooterCell> footer() const { return {}; }
};

}  // namespace conferencia::spreadsheet
