#pragma once
// The statement edits the word-search dialogs run on their query, each
// followed by a new opening and a refresh of the grid (also when the
// opening fails, so the grid never shows rows of a closed query).

#include <optional>
#include <string>

#include "lookup/composition/filter_replacement.h"
#include "lookup/composition/statement_text.h"

namespace conferencia::db { class Query; }

namespace conferencia::lookup {

class QueryGrid;

/// Closes and opens the query, then refreshes the grid. Errors propagate.
void reopenQuery(db::Query &query, QueryGrid &grid);

/// Replaces the statement, then opens it (see reopenQuery).
void openStatement(db::Query &query, QueryGrid &grid, StatementLines lines);

/// A search: the filter replacement of `search` (with the status line at
/// the end, when given), the word bound as a parameter, the query opened.
/// A CompositionError (no column or operator selected) leaves the query
/// as it was; a rejected statement propagates with the query closed.
void runSearch(db::Query &query, QueryGrid &grid, const SearchRequest &search,
               const std::optional<std::string> &statusLine = std::nullopt);

/// Binds the typed word's pattern to the statement's text parameter
/// WordSearch; a statement without it is the caller's mistake, told in
/// Portuguese: "Parâmetro 'WordSearch' não encontrado no comando da pesquisa.".
void bindWordSearch(db::Query &query, const std::string &pattern);

/// Order replacement by the field shown at the grid's `column`, then open.
void reorderByTitle(db::Query &query, QueryGrid &grid, int column);

}  // namespace conferencia::lookup
