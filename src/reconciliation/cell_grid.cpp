#include "reconciliation/cell_grid.h"

namespace conferencia::reconciliation {

CellGrid::Cell &CellGrid::at(uint32_t row, uint32_t column) {
    if (row == 0 || column == 0 || row > kMaxSheetRows || column > kMaxSheetColumns)
        throw TableFileError("célula fora da planilha");
    return rows_[row][column];
}

void CellGrid::set(uint32_t row, uint32_t column, std::string text) { at(row, column) = {std::move(text), false}; }

void CellGrid::setUncalculated(uint32_t row, uint32_t column) { at(row, column) = {{}, true}; }

Table CellGrid::table(size_t maxRows) const {
    Table table;
    for (const auto &[row, cells] : rows_) {
        // Trailing empty cells are left out, so a row is as long as its last
        // text or formula; a row without either is blank.
        uint32_t last = 0;
        for (const auto &[column, cell] : cells)
            if (!cell.text.empty() || cell.uncalculated) last = column;
        if (last == 0) continue;
        if (maxRows > 0 && table.rows.size() >= maxRows) break;
        TableRow out;
        out.line = static_cast<int>(row);
        out.cells.resize(last);
        for (const auto &[column, cell] : cells) {
            if (column > last) break;
            out.cells[column - 1] = cell.text;
            if (cell.uncalculated) out.uncalculated.push_back(static_cast<int>(column));
        }
        table.rows.push_back(std::move(out));
    }
    return table;
}

}  // namespace conferencia::reconciliation
