#pragma once
// Puts the ODBC driver in the process's driver list. On an SQLite database
// each connection reads the server's catalog from the server extension that
// its connection string loads (LoadExt=): the client holds no server object.

#include <memory>

#include "platform/db/odbc/odbc_driver.h"

namespace conferencia::db {

/// Registers the driver "ODBC" (once per process; later calls return the same driver).
std::shared_ptr<odbc::OdbcDriver> registerOdbcDriver();

}  // namespace conferencia::db
