#include "embedded_odbc_driver.h"

namespace conferencia::db {

std::shared_ptr<odbc::OdbcDriver> registerOdbcDriver() {
    static const auto driver = [] {
        auto d = std::make_shared<odbc::OdbcDriver>(odbc::OdbcOptions{});
        registerDriver(d);
        return d;
    }();
    return driver;
}

}  // namespace conferencia::db
