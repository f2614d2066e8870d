#pragma once
// Reads every row of a prepared SQLite statement into a RowSet, typing the
// columns as the Oracle server would: a table's column by its declared type,
// an expression by the type the statement's translation gives it (see
// oracle/column_typing.h). Where neither tells, numbers are numbers and texts are
// texts, whatever they look like.

#include <sqlite3.h>

#include <vector>

#include "platform/db/oracle/column_typing.h"
#include "platform/db/forward_row.h"
#include "platform/db/row_set.h"

namespace conferencia::db::sqlite {

/// Steps `stmt` to the end. `statement`: the statement's word on each
/// result column (statementTypings), empty when it has none. Throws DbError
/// on a failing step.
void fetchAllRows(sqlite3 *db, sqlite3_stmt *stmt, RowSet &rows, const std::vector<oracle::ColumnTyping> &statement = {});

/// Steps `stmt` to the end, handing each row to `receiver` as it is read;
/// the columns are typed as by fetchAllRows, each value as it comes. Throws
/// DbError on a failing step.
void fetchRowsForward(sqlite3 *db, sqlite3_stmt *stmt, RowReceiver &receiver,
                      const std::vector<oracle::ColumnTyping> &statement = {});

}  // namespace conferencia::db::sqlite
