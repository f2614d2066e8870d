#pragma once
// What the ODBC driver is given besides the connection.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/db/oracle/server_catalog.h"

namespace conferencia::db::odbc {

struct OdbcOptions {
    /// The server's catalog for the Oracle-dialect translation on SQLite. When
    /// empty, each connection reads it from the server extension it has loaded.
    std::shared_ptr<const oracle::ServerCatalog> sqliteCatalog;
    /// On SQLite, check right after connecting that the server objects are
    /// loaded (LoadExt=), and say so when they are not.
    bool requireServerObjects = true;
    /// Stands in for SQLGetInfo(SQL_DBMS_NAME) when not empty (tests of one
    /// DBMS's rules through another's driver).
    std::string dbmsNameOverride;
    /// Rows fetched per call.
    size_t blockRows = 1024;
};

}  // namespace conferencia::db::odbc
