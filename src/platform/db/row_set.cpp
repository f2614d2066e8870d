#include "row_set.h"

#include <cstring>

namespace conferencia::db {

void RowSet::setColumns(std::vector<ColumnInfo> columns) {
    clear();
    columns_ = std::move(columns);
}

Cell *RowSet::appendRow() {
    const size_t n = columns_.size();
    cells_.resize(cells_.size() + n);
    return cells_.data() + cells_.size() - n;
}

void RowSet::setText(Cell &cell, std::string_view text) {
    cell.kind = Cell::Text;
    cell.textLength = static_cast<uint32_t>(text.size());
    if (text.size() > kChunkSize / 4) {
        // A large text gets a chunk of its own; the current chunk keeps its room.
        auto big = std::make_unique<char[]>(text.size());
        std::memcpy(big.get(), text.data(), text.size());
        cell.textRef = uint64_t{chunks_.size()} << 32;
        chunks_.push_back(std::move(big));
        return;
    }
    if (chunkUsed_ + text.size() > kChunkSize) {
        currentChunk_ = chunks_.size();
        chunks_.push_back(std::make_unique<char[]>(kChunkSize));
        chunkUsed_ = 0;
    }
    std::memcpy(chunks_[currentChunk_].get() + chunkUsed_, text.data(), text.size());
    cell.textRef = (uint64_t{currentChunk_} << 32) | chunkUsed_;
    chunkUsed_ += text.size();
}

std::string_view RowSet::text(const Cell &cell) const {
    const size_t index = cell.textRef >> 32;
    const size_t offset = cell.textRef & 0xffffffffu;
    return {chunks_[index].get() + offset, cell.textLength};
}

void RowSet::clear() {
    cells_.clear();
    cells_.shrink_to_fit();
    chunks_.clear();
    currentChunk_ = 0;
    chunkUsed_ = kChunkSize;
}

}  // namespace conferencia::db
