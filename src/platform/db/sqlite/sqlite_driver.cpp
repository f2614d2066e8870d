#include "sqlite_driver.h"

#include "platform/db/db_error.h"
#include "platform/db/host_handle.h"
#include "platform/secrets/secret_memory.h"
#include "sqlite_connection.h"
#include "sqlite_errors.h"

namespace conferencia::db::sqlite {

std::string SqliteDriver::name() const { return CONFERENCIA_DRIVER_SQLITE_ORACLE; }

int32_t SqliteDriver::handleKind() const { return CONFERENCIA_KIND_SQLITE; }

sqlite3 *SqliteDriver::openNative(const std::string &path) const {
    // The engine takes the path as a C string: a NUL would open another file.
    if (path.find('\0') != std::string::npos)
        throw DbError::server(12154, "TNS:could not resolve the connect identifier specified (NUL character in the name)");
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw DbError::server(12154, "TNS:could not resolve the connect identifier specified (" + path + ")");
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

std::unique_ptr<DriverConnection> SqliteDriver::connect(const ConnectionParams &params) {
    const std::string path = params.valueOr("SERVER NAME", "");
    if (path.empty()) throw DbError::server(12162, "TNS:net service name is incorrectly specified");
    sqlite3 *db = openNative(path);
    auto connection = std::make_unique<SqliteConnection>(db, true, server_);
    // The copy of the password is wiped once the login has used it.
    const secrets::Secret password(params.valueOr("PASSWORD", ""));
    server_->checkLogin(db, params.valueOr("USER NAME", ""), password.value());
    return connection;
}

bool SqliteDriver::secondLoginSeesSameData(const ConnectionParams &params) const {
    const std::string path = params.valueOr("SERVER NAME", "");
    return !path.empty() && path != ":memory:";
}

std::unique_ptr<DriverConnection> SqliteDriver::attach(void *native) {
    if (!native) throw DbError::connection("The database handle carries no connection");
    return std::make_unique<SqliteConnection>(static_cast<sqlite3 *>(native), false, server_);
}

}  // namespace conferencia::db::sqlite
