#pragma once
// The rows of an opened result, fetched once and kept in compact storage:
// one 16-byte cell per value, row after row, texts in a chunked arena whose
// chunks never move. No per-row or per-cell heap allocation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "value.h"

namespace conferencia::db {

struct Cell {
    enum Kind : uint8_t { Null, Integer, Float, Text, DateTime };
    union {
        int64_t i;
        double d;
        uint64_t textRef;  // chunk index in the high 32 bits, offset in the low
    };
    uint32_t textLength;
    Kind kind;
};
static_assert(sizeof(Cell) == 16, "a cell must stay 16 bytes");

struct ColumnInfo {
    std::string name;              // as the server returns it
    FieldType type = FieldType::Unknown;
};

class RowSet {
public:
    RowSet() = default;
    RowSet(const RowSet &) = delete;
    RowSet &operator=(const RowSet &) = delete;
    RowSet(RowSet &&) = default;
    RowSet &operator=(RowSet &&) = default;

    void setColumns(std::vector<ColumnInfo> columns);
    const std::vector<ColumnInfo> &columns() const { return columns_; }
    std::vector<ColumnInfo> &columns() { return columns_; }
    size_t columnCount() const { return columns_.size(); }
    size_t rowCount() const { return columns_.empty() ? 0 : cells_.size() / columns_.size(); }

    /// Reserves room for one more row and returns its first cell; the caller
    /// fills exactly columnCount() cells.
    Cell *appendRow();
    void setText(Cell &cell, std::string_view text);

    const Cell &cell(size_t row, size_t column) const { return cells_[row * columns_.size() + column]; }
    Cell &cell(size_t row, size_t column) { return cells_[row * columns_.size() + column]; }
    std::string_view text(const Cell &cell) const;

    void clear();

private:
    static constexpr size_t kChunkSize = size_t{1} << 20;

    std::vector<ColumnInfo> columns_;
    std::vector<Cell> cells_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t currentChunk_ = 0;
    size_t chunkUsed_ = kChunkSize;  // forces a chunk on first text
};

}  // namespace conferencia::db
