#pragma once
// Reads every row of a prepared SQLite statement into a RowSet, typing the
// columns as the Oracle server would: numbers as numbers, DATE columns as
// date-times. Where SQLite has lost the declared type (expressions, UNION
// ALL, aggregates), a column whose every text value has the stored
// date-time form is a date-time column.

#include <sqlite3.h>

#include "platform/db/forward_row.h"
#include "platform/db/row_set.h"

namespace conferencia::db::sqlite {

/// Steps `stmt` to the end. Throws DbError on a failing step.
void fetchAllRows(sqlite3 *db, sqlite3_stmt *stmt, RowSet &rows);

/// Steps `stmt` to the end, handing each row to `receiver` as it is read.
/// A column's values are typed one by one (a column without a declared type
/// may mix date-times and texts). Throws DbError on a failing step.
void fetchRowsForward(sqlite3 *db, sqlite3_stmt *stmt, RowReceiver &receiver);

}  // namespace conferencia::db::sqlite
