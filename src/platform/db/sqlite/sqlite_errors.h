#pragma once
// Turns SQLite's errors into errors worded as the Oracle server words them.

#include <sqlite3.h>

#include <string>

#include "platform/db/db_error.h"

namespace conferencia::db::sqlite {

/// The server error for the last failure on `db` (`rc` the failing result code).
DbError serverErrorFrom(sqlite3 *db, int rc);

/// The same for a bare SQLite message, e.g. one raised by a function.
DbError serverErrorFromMessage(const std::string &message);

}  // namespace conferencia::db::sqlite
