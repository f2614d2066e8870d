/*
 * Changes a query's statement and brings the grid back in step with it. The functions that replace
 * a statement work out the new text first, then close the query, set the text and end in
 * reopenQuery. bindWordSearch only binds a value and leaves the opening to its caller.
 */
#include "lookup/dialogs/query_actions.h"

#include <stdexcept>

#include "lookup/composition/order_replacement.h"
#include "lookup/dialogs/query_grid.h"
#include "platform/db/query.h"

namespace conferencia::lookup {

void reopenQuery(db::Query &query, QueryGrid &grid) {
    // The destructor refreshes the grid on both normal return and exception, after close() and
    // open() have run.
    struct Refresh {
        QueryGrid &grid;
        ~Refresh() { grid.refresh(); }
    } refresh{grid};
    query.close();
    query.open();
}

void openStatement(db::Query &query, QueryGrid &grid, StatementLines lines) {
    query.close();
    query.setSql(std::move(lines));
    reopenQuery(query, grid);
}

void runSearch(db::Query &query, QueryGrid &grid, const SearchRequest &search,
               const std::optional<std::string> &statusLine) {
    // Built while the query is still untouched, so an exception here changes nothing.
    FilteredStatement filtered = replaceFilter(query.sql(), search, statusLine);
    query.close();
    query.setSql(std::move(filtered.lines));
    // Bound after setSql because the parameter belongs to the new statement.
    query.bindText(filtered.parameter.name, filtered.parameter.value);
    reopenQuery(query, grid);
}

void bindWordSearch(db::Query &query, const std::string &pattern) {
    if (!query.hasParam("WordSearch"))
        throw std::runtime_error("Parâmetro 'WordSearch' não encontrado no comando da pesquisa.");
    query.bindText("WordSearch", pattern);
}

void reorderByTitle(db::Query &query, QueryGrid &grid, int column) {
    openStatement(query, grid, replaceOrder(query.sql(), grid.fieldName(column).toStdString()));
}

}  // namespace conferencia::lookup
