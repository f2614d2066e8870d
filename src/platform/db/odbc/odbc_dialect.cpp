#include "odbc_dialect.h"

#include "platform/db/connection_params.h"

namespace conferencia::db::odbc {

Dialect dialectForDbms(std::string_view dbmsName) {
    const std::string upper = toUpperAscii(dbmsName);
    if (upper.find("ORACLE") != std::string::npos) return Dialect::Oracle;
    if (upper.find("SQLITE") != std::string::npos) return Dialect::Sqlite;
    return Dialect::Other;
}

}  // namespace conferencia::db::odbc
