#include "reconciliation/cell_grid.h"

namespace conferencia::reconciliation {

void CellGrid::set(uint32_t row, uint32_t column, std::string text) {
    if (row == 0 || column == 0 || row > kMaxSheetRows || column > kMaxSheetColumns)
        throw TableFileError("célula fora da planilha");
    rows_[row][column] = std::move(text);
}

Table CellGrid::table(size_t maxRows) const {
    Table table;
    for (const auto &[row, cells] : rows_) {
        bool blank = true;
        for (const auto &[column, text] : cells) blank = blank && text.empty();
        if (blank) continue;
        if (maxRows > 0 && table.rows.size() >= maxRows) break;
        TableRow out;
        out.line = static_cast<int>(row);
        // Trailing empty cells are left out, so a row is as long as its last text.
        uint32_t last = 0;
        for (const auto &[column, text] : cells)
            if (!text.empty()) last = column;
        out.cells.resize(last);
        for (const auto &[column, text] : cells)
            if (column <= last) out.cells[column - 1] = text;
        table.rows.push_back(std::move(out));
    }
    return table;
}

}  // namespace conferencia::reconciliation
