#pragma once
// A result table as a spreadsheet sheet: what the grid shows, in its order
// and with its filters, with typed cells and the footer totals. Qt-free, so
// the batch export writes its sheets exactly as the grids export them.

#include <memory>
#include <string>
#include <vector>

#include "platform/grid/column_spec.h"
#include "platform/grid/result_table.h"
#include "platform/spreadsheet/sheet_source.h"

namespace conferencia::db { class Query; }

namespace conferencia::grid {

/// Column kind of the sheet for a grid column kind.
spreadsheet::ColumnKind sheetKind(ValueKind kind);

/// Reads `table` live: the table must outlive the source and stay
/// unchanged while a writer reads it. `widths` (pixels, one per column)
/// replaces the columns' own widths, for a view whose columns the user
/// resized; empty keeps them. `columns` names the table's columns to
/// write, in their order (a view whose columns were moved or hidden);
/// empty writes them all as the table has them.
std::unique_ptr<spreadsheet::SheetSource> makeSheetSource(const ResultTable &table, std::string sheetName,
                                                          std::vector<int> widths = {}, std::vector<size_t> columns = {});

/// A sheet over an open query laid out by `columns`, in the query's own
/// order and without filters; owns its table. The query must stay open
/// while the source is read.
std::unique_ptr<spreadsheet::SheetSource> makeQuerySheetSource(db::Query &query, std::vector<ColumnSpec> columns,
                                                               std::string sheetName);

}  // namespace conferencia::grid
