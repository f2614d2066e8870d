#pragma once
// Turns SQLite's errors into errors worded as the Oracle server words them.

#include <sqlite3.h>

#include <string>

#include "platform/db/db_error.h"

namespace conferencia::db::sqlite {

/// The server error for the last failure on `db` (`rc` the failing result
/// code); `failed` the statement that failed, when known: a NOT NULL column
/// an UPDATE empties is ORA-01407, not INSERT's ORA-01400.
DbError serverErrorFrom(sqlite3 *db, int rc, sqlite3_stmt *failed = nullptr);

/// The same for a bare SQLite message, e.g. one raised by a function;
/// `updating` when the failing statement is an UPDATE.
DbError serverErrorFromMessage(const std::string &message, bool updating = false);

}  // namespace conferencia::db::sqlite
