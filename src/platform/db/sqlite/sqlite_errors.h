#pragma once
// Turns SQLite's errors into errors worded as the Oracle server words them.

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "platform/db/db_error.h"

namespace conferencia::db::sqlite {

/// The server error for the last failure on `db` (`rc` the failing result
/// code); `failed` the statement that failed, when known: a NOT NULL column
/// an UPDATE empties is ORA-01407, not INSERT's ORA-01400.
DbError serverErrorFrom(sqlite3 *db, int rc, sqlite3_stmt *failed = nullptr);

/// The same for a bare SQLite message, e.g. one raised by a function;
/// `updating` when the failing statement is an UPDATE.
DbError serverErrorFromMessage(const std::string &message, bool updating = false);

/// True for a result that says the file itself is damaged: SQLITE_CORRUPT
/// with its extended codes, and SQLITE_NOTADB.
bool isDamagedFile(int rc);

/// The engine's words for a damaged file when `message` holds them
/// ("database disk image is malformed", "file is not a database"), else "".
std::string damageReported(std::string_view message);

/// What a user reads about a damaged file: "o arquivo de banco de dados
/// <file> está danificado ou truncado" (`file` may be null or empty).
std::string damagedFileText(const char *file);

/// The connection error for a damaged file met while opening a session on
/// `db`, with the engine's words in parentheses.
DbError damagedFileError(sqlite3 *db, const std::string &engineWords);

}  // namespace conferencia::db::sqlite
