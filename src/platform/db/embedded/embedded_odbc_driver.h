#pragma once
// Puts the ODBC driver in the process's driver list, with the embedded
// server's catalog for statements that reach an SQLite database.

#include <memory>

#include "platform/db/odbc/odbc_driver.h"

namespace conferencia::db {

/// Registers the driver "ODBC" (once per process; later calls return the same driver).
std::shared_ptr<odbc::OdbcDriver> registerOdbcDriver();

}  // namespace conferencia::db
