#pragma once
// Cells gathered from a workbook sheet in any order, turned into the rows
// of a Table (blank rows left out). Only cells with a text or a formula are
// kept, so memory follows the cells, never the last row or column they name.

#include <deque>
#include <string>

#include "reconciliation/import_budget.h"
#include "reconciliation/table_file.h"

namespace conferencia::reconciliation {

/// No sheet of a workbook goes past these.
inline constexpr uint32_t kMaxSheetRows = 1048576;
inline constexpr uint32_t kMaxSheetColumns = 16384;

class CellGrid {
public:
    explicit CellGrid(ImportBudget &budget) : budget_(budget) {}

    /// `row` and `column` count from 1; TableFileError past the sheet's
    /// limits. An empty text is no cell.
    void set(uint32_t row, uint32_t column, std::string text);
    /// A formula cell without its result: empty, yet the row is not blank.
    void setUncalculated(uint32_t row, uint32_t column);
    /// TableFileError when a cell was written twice (the file is damaged:
    /// which of the two is the cell's cannot be told).
    Table table(size_t maxRows);

private:
    struct Cell {
        uint32_t row = 0;
        uint32_t column = 0;
        std::string text;
        bool uncalculated = false;
    };
    void add(uint32_t row, uint32_t column, std::string text, bool uncalculated);

    ImportBudget &budget_;
    // A deque grows without moving what it holds: no second copy while it grows.
    std::deque<Cell> cells_;
};

/// "B4" for row 4, column 2.
std::string cellName(uint32_t row, uint32_t column);

/// TableFileError past a sheet's last row or column, naming the place as
/// the file writes it (`written`).
void requireInSheet(uint32_t row, uint32_t column, const std::string &written);

}  // namespace conferencia::reconciliation
