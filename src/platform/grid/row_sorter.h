#pragma once
// Orders row numbers by columns of a RowSet, for the result grids.

#include <cstdint>
#include <vector>

#include "platform/db/row_set.h"

namespace conferencia::grid {

/// Sorts `rows` (row numbers of `set`) by the values of `column`.
/// Nulls are the smallest values, numbers (and dates) come before texts,
/// texts compare ignoring letter case and Latin accents; equal values keep
/// ascending row numbers in both directions, so the result is the same
/// whatever order `rows` had.
void sortRows(const db::RowSet &set, size_t column, bool ascending, std::vector<uint32_t> &rows);

/// One column of a sort by several: the field of `set` and its direction.
struct SortKey {
    size_t column = 0;
    bool ascending = true;
    bool operator==(const SortKey &) const = default;
};

/// Sorts `rows` by the first key, rows equal there by the second, and so
/// on; each key compares as sortRows does, and rows equal in every key keep
/// ascending row numbers. No keys gives ascending row numbers.
void sortRows(const db::RowSet &set, const std::vector<SortKey> &keys, std::vector<uint32_t> &rows);

}  // namespace conferencia::grid
