#pragma once
// Puts the embedded ERP database's driver in the process's driver list.

#include <memory>

#include "platform/db/sqlite/sqlite_driver.h"

namespace conferencia::db {

/// Registers the driver "SQLITE-ORACLE" carrying the embedded server's
/// objects (once per process; later calls return the same driver).
std::shared_ptr<sqlite::SqliteDriver> registerEmbeddedDriver();

}  // namespace conferencia::db
