#pragma once
// The rows of an opened result, fetched once and kept in compact storage:
// one 16-byte cell per value, row after row, in blocks of rows that never
// move (growing copies nothing), texts in a chunked arena whose chunks never
// move either. No per-row or per-cell heap allocation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arena.h"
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
    size_t rowCount() const { return rowCount_; }

    /// Reserves room for one more row and returns its first cell; the caller
    /// fills exactly columnCount() cells.
    Cell *appendRow();
    void setText(Cell &cell, std::string_view text);

    const Cell &cell(size_t row, size_t column) const {
        return blocks_[row >> kBlockShift][(row & kBlockMask) * columns_.size() + column];
    }
    Cell &cell(size_t row, size_t column) {
        return blocks_[row >> kBlockShift][(row & kBlockMask) * columns_.size() + column];
    }
    std::string_view text(const Cell &cell) const;

    void clear();

private:
    static constexpr size_t kChunkSize = size_t{1} << 20;
    static constexpr size_t kBlockShift = 12;  // 4096 rows a block
    static constexpr size_t kBlockMask = (size_t{1} << kBlockShift) - 1;

    std::vector<ColumnInfo> columns_;
    Arena arena_;
    std::vector<Cell *> blocks_;
    size_t rowCount_ = 0;
    std::vector<char *> chunks_;
    size_t currentChunk_ = 0;
    size_t chunkUsed_ = kChunkSize;  // forces a chunk on first text
};

}  // namespace conferencia::db
