#pragma once
// A grid's active filters in words, for the line under the grid that says
// what it shows: "Conta Contábil = 1.1.2.01.0001", "Cliente em (A; B; C e
// mais 4)", "Valor > 1.000,00", "Histórico contém \"aluguel\"".

#include <QString>

#include <vector>

#include "platform/grid/grid_column.h"
#include "platform/grid/result_table.h"

namespace conferencia::grid {

/// Every active filter of `table`, column by column, joined by " e ";
/// empty when none is active.
QString describeFilters(const ResultTable &table, const std::vector<GridColumn> &columns);

}  // namespace conferencia::grid
