#pragma once
// Puts the embedded ERP database's driver in the process's driver list.

#include <memory>

#include "platform/db/sqlite/sqlite_driver.h"

namespace conferencia::db {

/// Registers the driver "SQLITE-ORACLE" (once per process; later calls
/// return the same driver). Each connection it opens or attaches gets the
/// server's objects by loading libnorva_server.so (server_extension.h).
std::shared_ptr<sqlite::SqliteDriver> registerEmbeddedDriver();

}  // namespace conferencia::db
