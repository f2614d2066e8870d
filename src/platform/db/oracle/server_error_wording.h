#pragma once
// The embedded engine's messages worded as the Oracle server words them:
// one wording for every driver that reaches the engine (SQLite's own API,
// the SQLite ODBC driver).

#include <string>
#include <string_view>

#include "platform/db/db_error.h"

namespace conferencia::oracle {

/// The server error for one of the engine's messages, e.g. one raised by a
/// function; `updating` when the failing statement is an UPDATE (a NOT NULL
/// column it empties is ORA-01407, not INSERT's ORA-01400).
db::DbError serverErrorFromMessage(const std::string &message, bool updating = false);

/// The engine's words for a damaged file when `message` holds them
/// ("database disk image is malformed", "file is not a database"), else "".
std::string damageReported(std::string_view message);

/// What a user reads about a damaged file: "o arquivo de banco de dados
/// <file> está danificado ou truncado" (`file` may be null or empty).
std::string damagedFileText(const char *file);

/// ORA-01578 for a damaged file met while running a statement, with ours
/// and the engine's words in parentheses.
db::DbError damagedBlockError(const char *file, const std::string &engineWords);

}  // namespace conferencia::oracle
