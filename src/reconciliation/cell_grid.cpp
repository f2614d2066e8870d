#include "reconciliation/cell_grid.h"

#include <algorithm>

namespace conferencia::reconciliation {

std::string cellName(uint32_t row, uint32_t column) {
    return columnLetters(static_cast<int>(column)) + std::to_string(row);
}

void requireInSheet(uint32_t row, uint32_t column, const std::string &written) {
    if (row == 0 || row > kMaxSheetRows)
        throw TableFileError("está danificado: a célula " + written +
                             " está fora das linhas de uma planilha (1 a 1048576)");
    if (column == 0 || column > kMaxSheetColumns)
        throw TableFileError("está danificado: a célula " + written +
                             " está fora das colunas de uma planilha (A a XFD)");
}

void CellGrid::add(uint32_t row, uint32_t column, std::string text, bool uncalculated) {
    requireInSheet(row, column, cellName(row, column));
    if (text.empty() && !uncalculated) return;
    // A cell, an eighth more for the deque's blocks and map; the table's rows
    // are made to measure.
    budget_.charge(sizeof(Cell) + sizeof(Cell) / 8 + sizeof(TableCell) + (uncalculated ? 3 * sizeof(int) : 0));
    budget_.chargeText(text);
    cells_.push_back({row, column, std::move(text), uncalculated});
}

void CellGrid::set(uint32_t row, uint32_t column, std::string text) { add(row, column, std::move(text), false); }

void CellGrid::setUncalculated(uint32_t row, uint32_t column) { add(row, column, {}, true); }

Table CellGrid::table(size_t maxRows) {
    std::sort(cells_.begin(), cells_.end(),
                     [](const Cell &a, const Cell &b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    for (size_t i = 1; i < cells_.size(); ++i)
        if (cells_[i].row == cells_[i - 1].row && cells_[i].column == cells_[i - 1].column)
            throw TableFileError("está danificado: a célula " + cellName(cells_[i].row, cells_[i].column) +
                                 " vem duas vezes na planilha (linha " + std::to_string(cells_[i].row) + ")");
    size_t rows = 0;
    for (size_t i = 0; i < cells_.size(); ++i)
        if (i == 0 || cells_[i].row != cells_[i - 1].row) ++rows;
    if (maxRows > 0) rows = std::min(rows, maxRows);
    budget_.charge(rows * sizeof(TableRow));
    Table table;
    table.rows.reserve(rows);
    for (size_t i = 0; i < cells_.size();) {
        if (table.rows.size() >= rows) break;
        TableRow out;
        out.line = static_cast<int>(cells_[i].row);
        size_t end = i;
        while (end < cells_.size() && cells_[end].row == cells_[i].row) ++end;
        out.cells.reserve(end - i);
        for (; i < end; ++i) {
            Cell &cell = cells_[i];
            if (cell.uncalculated) out.uncalculated.push_back(static_cast<int>(cell.column));
            out.cells.push_back({static_cast<int>(cell.column), std::move(cell.text)});
        }
        table.rows.push_back(std::move(out));
    }
    return table;
}

}  // namespace conferencia::reconciliation
