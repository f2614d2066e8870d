#pragma once
// A session of the embedded server carried over to a second connection:
// what the host wrote into its session before handing its connection over
// (its parameters, the company, the role it enabled, the language
// settings) holds on the library's own connection too.

#include <sqlite3.h>

namespace conferencia::db {

/// Copies the rows of every session-private table of `to` (the server's
/// TEMP tables, which its extension created there) from the table of that
/// name on `from`, then applies the copied language settings. Runs on the
/// thread that owns `from`. Throws DbError (Connection).
void copyServerSession(sqlite3 *from, sqlite3 *to);

}  // namespace conferencia::db
