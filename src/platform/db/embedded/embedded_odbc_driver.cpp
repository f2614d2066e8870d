#include "embedded_odbc_driver.h"

#include "server/embedded_server.h"

namespace conferencia::db {

std::shared_ptr<odbc::OdbcDriver> registerOdbcDriver() {
    static const auto driver = [] {
        odbc::OdbcOptions options;
        options.sqliteCatalog = std::make_shared<server::EmbeddedServer>();
        auto d = std::make_shared<odbc::OdbcDriver>(std::move(options));
        registerDriver(d);
        return d;
    }();
    return driver;
}

}  // namespace conferencia::db
