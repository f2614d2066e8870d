#pragma once
// The ROWID rule of the word-search dialog TF_PesquisaGlobal5: such a column
// is neither offered for searching nor shown. The other dialogs treat it as
// any column.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::lookup {

/// True when the column name, with a to z upper-cased, is exactly "ROWID"
/// ("rowid" and "RowId" count; " ROWID" and "T.ROWID" do not).
bool isRowIdColumn(std::string_view columnName);

/// The search-column list of TF_PesquisaGlobal5 and its preselected entry.
struct SearchColumns {
    std::vector<std::string> names;
    std::optional<size_t> selected;  // index into `names`; none when nothing is selected
};

/// The result's column names in result order without the last ROWID column,
/// with the column at 1-based `defaultField` (counted among all columns,
/// ROWID included) selected. Nothing is selected when `defaultField` is out
/// of range or designates the ROWID column itself.
SearchColumns searchColumnsWithoutRowId(const std::vector<std::string> &columnNames, int defaultField);

}  // namespace conferencia::lookup
