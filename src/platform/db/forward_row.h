#pragma once
// A result read forward, one row at a time: the receiver is told the
// columns, then each row as it comes. Memory holds one row, whatever the
// size of the result; the row's storage is reused for the next one.

#include <string>
#include <string_view>
#include <vector>

#include "row_set.h"

namespace conferencia::db {

/// The current row: one cell per column, its texts in one reused buffer.
class ForwardRow {
public:
    void reset(size_t columnCount) {
        cells_.assign(columnCount, Cell{});
        texts_.clear();
    }
    size_t size() const { return cells_.size(); }
    Cell &cell(size_t column) { return cells_[column]; }
    const Cell &cell(size_t column) const { return cells_[column]; }
    void setText(Cell &cell, std::string_view text) {
        cell.kind = Cell::Text;
        cell.textRef = texts_.size();
        cell.textLength = static_cast<uint32_t>(text.size());
        texts_.append(text);
    }
    std::string_view text(const Cell &cell) const {
        return std::string_view(texts_).substr(cell.textRef, cell.textLength);
    }

private:
    std::vector<Cell> cells_;
    std::string texts_;
};

/// Told the columns once (their types as declared: values are not known
/// yet), then every row in order.
class RowReceiver {
public:
    virtual ~RowReceiver() = default;
    virtual void columns(const std::vector<ColumnInfo> &columns) = 0;
    virtual void row(const ForwardRow &row) = 0;
};

}  // namespace conferencia::db
