#pragma once
// Re-ordering by a clicked column title for a grid whose statement carries
// no markers of the lookup dialogs (the classic lookup dialog, or any grid
// fed by a query).

namespace conferencia::lookup {

class QueryGrid;

/// Rewrites the grid's query to order by the clicked column (see
/// rewriteColumnOrder: repeated clicks on the same title alternate
/// ascending and descending; a filter in the statement stays), keeps the
/// values of its parameters, reopens it and refreshes the grid.
///
/// A rewritten statement the database rejects shows "Erro no filtro!",
/// puts the previous statement and parameter values back, reopens it and
/// ends the action with ui::SilentAbort. An error while reopening the
/// previous statement propagates. A grid without a query does nothing.
/// Runs with the hourglass cursor.
void OrdenarPorColuna(QueryGrid &grid, int column);

}  // namespace conferencia::lookup
