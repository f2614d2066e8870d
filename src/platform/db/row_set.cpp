#include "row_set.h"

#include <cstring>

namespace conferencia::db {

void RowSet::setColumns(std::vector<ColumnInfo> columns) {
    clear();
    columns_ = std::move(columns);
}

Cell *RowSet::appendRow() {
    const size_t n = columns_.size();
    const size_t inBlock = rowCount_ & kBlockMask;
    if (inBlock == 0) {
        // Cells are written by the caller: no need to clear them first.
        blocks_.push_back(static_cast<Cell *>(arena_.allocate((kBlockMask + 1) * (n ? n : 1) * sizeof(Cell))));
    }
    ++rowCount_;
    return blocks_.back() + inBlock * n;
}

void RowSet::setText(Cell &cell, std::string_view text) {
    cell.kind = Cell::Text;
    cell.textLength = static_cast<uint32_t>(text.size());
    if (text.empty()) {
        // Needs no room; there may be no chunk yet.
        cell.textRef = 0;
        return;
    }
    if (text.size() > kChunkSize / 4) {
        // A large text gets a chunk of its own; the current chunk keeps its room.
        char *big = static_cast<char *>(arena_.allocate(text.size()));
        std::memcpy(big, text.data(), text.size());
        cell.textRef = uint64_t{chunks_.size()} << 32;
        chunks_.push_back(big);
        return;
    }
    if (chunkUsed_ + text.size() > kChunkSize) {
        currentChunk_ = chunks_.size();
        chunks_.push_back(static_cast<char *>(arena_.allocate(kChunkSize)));
        chunkUsed_ = 0;
    }
    std::memcpy(chunks_[currentChunk_] + chunkUsed_, text.data(), text.size());
    cell.textRef = (uint64_t{currentChunk_} << 32) | chunkUsed_;
    chunkUsed_ += text.size();
}

std::string_view RowSet::text(const Cell &cell) const {
    if (cell.textLength == 0) return {};
    const size_t index = cell.textRef >> 32;
    const size_t offset = cell.textRef & 0xffffffffu;
    return {chunks_[index] + offset, cell.textLength};
}

void RowSet::clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    rowCount_ = 0;
    chunks_.clear();
    arena_.clear();
    currentChunk_ = 0;
    chunkUsed_ = kChunkSize;
}

}  // namespace conferencia::db
