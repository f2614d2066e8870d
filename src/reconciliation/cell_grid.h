#pragma once
// Cells gathered from a workbook sheet in any order, turned into the rows
// of a Table (blank rows left out, gaps in a row filled with empty texts).

#include <map>
#include <string>

#include "reconciliation/table_file.h"

namespace conferencia::reconciliation {

class CellGrid {
public:
    /// `row` and `column` count from 1; a later cell at the same place wins.
    void set(uint32_t row, uint32_t column, std::string text);
    /// A formula cell without its result: empty, yet the row is not blank.
    void setUncalculated(uint32_t row, uint32_t column);
    Table table(size_t maxRows) const;

private:
    struct Cell {
        std::string text;
        bool uncalculated = false;
    };
    Cell &at(uint32_t row, uint32_t column);
    std::map<uint32_t, std::map<uint32_t, Cell>> rows_;
};

/// No sheet of a workbook goes past these.
inline constexpr uint32_t kMaxSheetRows = 1048576;
inline constexpr uint32_t kMaxSheetColumns = 16384;

}  // namespace conferencia::reconciliation
