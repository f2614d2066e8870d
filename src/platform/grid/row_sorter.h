#pragma once
// Orders row numbers by one column of a RowSet, for the result grids.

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

}  // namespace conferencia::grid
