#pragma once
// Oracle's scalar subquery gives one row or fails: ORA-01427 when it finds
// more than one. The translation reads the rows of such a subquery through
// the aggregate ORA_SINGLE_ROW(value): NULL for no row, the value of the one
// row, ORA-01427 for a second.

struct sqlite3;

namespace conferencia::oracle {

/// Registers ORA_SINGLE_ROW on `db`. Throws db::DbError on failure.
void registerSingleRow(sqlite3 *db);

}  // namespace conferencia::oracle
