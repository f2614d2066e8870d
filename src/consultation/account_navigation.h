#pragma once
// From a line of the per-account summary back to the tabs it came from:
// the filter that shows, in a tab with an account column, exactly the rows
// whose account is the line's (codes compared by their digits and letters,
// so "1.1.2.01" in the tab matches "11201" in the trial balance).

#include <cstddef>
#include <string>

#include "platform/grid/column_filter.h"

namespace conferencia::grid { class ResultTable; }

namespace conferencia::consultation {

/// Picks, among the column's values, those whose code normalizes to
/// `normalizedAccount`; an empty `normalizedAccount` picks the rows without
/// an account (empty or null). No value matches: a filter that shows nothing.
grid::ColumnFilter accountFilter(const grid::ResultTable &table, size_t column, const std::string &normalizedAccount);

}  // namespace conferencia::consultation
