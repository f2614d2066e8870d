#pragma once
// The driver of the embedded database: SQLite speaking the Oracle dialect
// this system's statements use, with the server objects they call.
//
// Own login parameters: "SERVER NAME" is the database file, "USER NAME" and
// "PASSWORD" are checked by the server. Attaching borrows a `sqlite3*` that
// the host opened; it is never closed by the driver.

#include <memory>

#include "platform/db/driver.h"
#include "sqlite_server.h"

namespace conferencia::db::sqlite {

class SqliteDriver : public Driver {
public:
    explicit SqliteDriver(std::shared_ptr<const SqliteServer> server) : server_(std::move(server)) {}

    std::string name() const override;
    std::unique_ptr<DriverConnection> connect(const ConnectionParams &params) override;
    std::unique_ptr<DriverConnection> attach(void *native) override;
    int32_t handleKind() const override;
    /// True for a database file; an in-memory database is private to its
    /// connection.
    bool secondLoginSeesSameData(const ConnectionParams &params) const override;

    /// Opens a database file as a host would, ready for the server's
    /// statements, without a login check (the host's own connection).
    sqlite3 *openNative(const std::string &path) const;

    const SqliteServer &server() const { return *server_; }

private:
    std::shared_ptr<const SqliteServer> server_;
};

}  // namespace conferencia::db::sqlite
