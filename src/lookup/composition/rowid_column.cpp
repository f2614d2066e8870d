/*
 * Resolves the default selection against the full column list, then drops the last ROWID column
 * and shifts the index so that it still points at the same name.
 */
#include "lookup/composition/rowid_column.h"

#include <iterator>

#include "lookup/composition/statement_text.h"

namespace conferencia::lookup {

bool isRowIdColumn(std::string_view columnName) {
    return upperAscii(columnName) == "ROWID";
}

SearchColumns searchColumnsWithoutRowId(const std::vector<std::string> &columnNames, int defaultField) {
    SearchColumns columns{columnNames, std::nullopt};
    // Zero must be refused here, since 0 - 1 would become a huge index.
    if (defaultField >= 1 && static_cast<size_t>(defaultField) <= columnNames.size()) {
        columns.selected = static_cast<size_t>(defaultField - 1);
    }

    std::optional<size_t> rowId;
    for (size_t i = 0; i < columnNames.size(); ++i) {
        if (isRowIdColumn(columnNames[i])) rowId = i;
    }
    if (!rowId) return columns;

    columns.names.erase(columns.names.begin() + static_cast<std::ptrdiff_t>(*rowId));
    // For A, ROWID, B and default field 3, index 2 is selected; after the erase B stands at 1.
    if (columns.selected == rowId) columns.selected.reset();
    else if (columns.selected && *columns.selected > *rowId) --*columns.selected;
    return columns;
}

}  // namespace conferencia::lookup
