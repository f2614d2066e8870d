#pragma once
// A table read from a file the user names: CSV (";", "," or tab separated,
// UTF-8, Windows-1252 or UTF-16), XLSX or XLS (its first sheet). Cells come back as
// text: numbers of workbook cells as "1234,56" (decimal comma, no grouping),
// texts as UTF-8.

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::reconciliation {

/// A file that cannot be read as a table; what() says why, in Portuguese,
/// naming the file.
struct TableFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TableCell {
    int column = 0;  // from 1
    std::string text;
};

struct TableRow {
    int line = 0;  // 1-based line (CSV) or row (workbook) number in the file
    /// The row's cells in column order, each column at most once; only cells
    /// with a text or (workbook) a formula are kept, so a row is as large as
    /// its cells, not as its last column.
    std::vector<TableCell> cells;
    /// CSV: the line's cells, empty ones included (a last column left empty
    /// in every line is still a column of the file).
    int columns = 0;
    /// Columns (from 1) of workbook cells that hold a formula whose result
    /// the file does not keep (written by a program that does not
    /// calculate); their cells read as empty texts.
    std::vector<int> uncalculated;

    /// The text at `column` (from 1); empty where the row has no cell.
    const std::string &text(int column) const;
    /// The last column the row has a cell in; 0 for none.
    int width() const { return std::max(columns, cells.empty() ? 0 : cells.back().column); }
};

struct Table {
    std::vector<TableRow> rows;  // blank rows of a workbook are left out; their numbers tell
};

/// Reads the file by its extension (.csv/.txt, .xlsx, .xls, any letter
/// case); TableFileError for another extension, a file that cannot be
/// opened or is damaged. `maxRows` > 0 stops after that many rows.
Table readTableFile(const std::filesystem::path &file, size_t maxRows = 0);

/// CSV text: the separator is the one of ";", "," and tab found most in the
/// first line; quotes as RFC 4180; UTF-8 kept (a BOM dropped), a text
/// without a mark that is not well-formed UTF-8 read as Windows-1252, as
/// Excel saves CSV on Windows, and UTF-16 with its mark (Excel's "Texto
/// Unicode") decoded (text::decodeTextFile). TableFileError for UTF-16
/// without a mark, UTF-32 and a file that is not what its mark says.
Table parseCsv(std::string_view bytes, size_t maxRows = 0);

/// The first rows of the file, for the column choice dialog.
inline Table previewTableFile(const std::filesystem::path &file, size_t rows = 20) { return readTableFile(file, rows); }

/// Column letter of a 1-based column number: 1 "A", 27 "AA".
std::string columnLetters(int column);

}  // namespace conferencia::reconciliation
