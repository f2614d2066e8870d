#include "embedded_driver.h"

#include "platform/db/db_error.h"
#include "platform/db/oracle/connection_catalog.h"
#include "platform/db/sqlite/catalog_runner.h"
#include "platform/db/sqlite/sqlite_errors.h"
#include "server_extension.h"
#include "session_copy.h"

namespace conferencia::db {
namespace {

// Runs one of the extension's client functions; its failure becomes the
// server's error (an ORA- code) or, without one, a connection error.
void callServer(sqlite3 *db, const char *sql, const std::string &name, const std::string &password) {
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, password.data(), static_cast<int>(password.size()), SQLITE_STATIC);
        rc = sqlite3_step(stmt);
    }
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    if (message.find("ORA-") != std::string::npos) throw sqlite::serverErrorFromMessage(message);
    if (const std::string damage = sqlite::damageReported(message); !damage.empty())
        throw sqlite::damagedFileError(db, damage);
    throw DbError::connection(message);
}

// Presents the embedded server to the SQLite driver. Everything of the
// server comes from its extension, loaded into each connection that lacks
// it; this side registers nothing on a connection.
class EmbeddedSqliteServer final : public sqlite::SqliteServer {
public:
    const oracle::ServerCatalog &catalog() const override { return catalog_; }
    void prepareConnection(sqlite3 *db) const override {
        ensureServerExtension(db);
        if (!catalog_.loaded()) catalog_.load(sqlite::catalogRunner(db));
    }
    void checkLogin(sqlite3 *db, const std::string &user, const std::string &password) const override {
        callServer(db, "SELECT NORVA_SERVIDOR_LOGIN(?1, ?2)", user, password);
    }
    void enableRole(sqlite3 *db, const std::string &role, const std::string &password) const override {
        callServer(db, "SELECT NORVA_SERVIDOR_PAPEL(?1, ?2)", role, password);
    }
    void copySessionState(sqlite3 *from, sqlite3 *to) const override { copyServerSession(from, to); }

private:
    mutable oracle::ConnectionCatalog catalog_;  // the same server answers every connection
};

}  // namespace

std::shared_ptr<sqlite::SqliteDriver> registerEmbeddedDriver() {
    static const auto driver = [] {
        auto d = std::make_shared<sqlite::SqliteDriver>(std::make_shared<EmbeddedSqliteServer>());
        registerDriver(d);
        return d;
    }();
    return driver;
}

}  // namespace conferencia::db
