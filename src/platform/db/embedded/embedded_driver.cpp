#include "embedded_driver.h"

#include "server/embedded_server.h"

namespace conferencia::db {
namespace {

// Presents the embedded server to the SQLite driver.
class EmbeddedSqliteServer final : public sqlite::SqliteServer {
public:
    const oracle::ServerCatalog &catalog() const override { return server_; }
    void prepareConnection(sqlite3 *db) const override { server::EmbeddedServer::prepareConnection(db); }
    void checkLogin(sqlite3 *db, const std::string &user, const std::string &password) const override {
        server_.checkLogin(db, user, password);
    }
    void enableRole(sqlite3 *db, const std::string &role, const std::string &password) const override {
        server_.enableRole(db, role, password);
    }

private:
    server::EmbeddedServer server_;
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
