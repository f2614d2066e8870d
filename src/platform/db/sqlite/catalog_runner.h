#pragma once
// SQLite's own handle as a runner of the server catalog's statements.

#include <sqlite3.h>

#include "platform/db/oracle/connection_catalog.h"

namespace conferencia::db::sqlite {

/// Runs each catalog statement on `db`. The runner throws DbError
/// (Connection) when the connection cannot give the catalog.
oracle::CatalogStatementRunner catalogRunner(sqlite3 *db);

}  // namespace conferencia::db::sqlite
