#pragma once
// Turns SQLite's errors into errors worded as the Oracle server words them
// (the wording itself is the dialect's: server_error_wording.h).

#include <sqlite3.h>

#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/server_error_wording.h"

namespace conferencia::db::sqlite {

using oracle::damagedFileText;
using oracle::damageReported;
using oracle::serverErrorFromMessage;

/// The server error for the last failure on `db` (`rc` the failing result
/// code); `failed` the statement that failed, when known: a NOT NULL column
/// an UPDATE empties is ORA-01407, not INSERT's ORA-01400.
DbError serverErrorFrom(sqlite3 *db, int rc, sqlite3_stmt *failed = nullptr);

/// True for a result that says the file itself is damaged: SQLITE_CORRUPT
/// with its extended codes, and SQLITE_NOTADB.
bool isDamagedFile(int rc);

/// The connection error for a damaged file met while opening a session on
/// `db`, with the engine's words in parentheses.
DbError damagedFileError(sqlite3 *db, const std::string &engineWords);

}  // namespace conferencia::db::sqlite
