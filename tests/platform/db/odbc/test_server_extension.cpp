// The server objects as an SQLite extension that the SQLite ODBC driver
// loads (LoadExt=), built from the embedded server for the tests: Oracle's
// functions, the server's functions and the session tables on every
// connection that loads it.

#include <sqlite3.h>

#include <exception>

#include "platform/db/sqlite/oracle/oracle_functions.h"
#include "server/embedded_server.h"

extern "C" int sqlite3_extension_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *) {
    try {
        conferencia::oracle::registerOracleFunctions(db);
        conferencia::server::EmbeddedServer::prepareConnection(db);
        sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
        return SQLITE_OK;
    } catch (const std::exception &e) {
        if (errorMessage) *errorMessage = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
}
