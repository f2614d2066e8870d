#pragma once
// What is on the other side of an ODBC connection, as far as the statements
// and errors are concerned.

#include <string_view>

namespace conferencia::db::odbc {

enum class Dialect {
    Oracle,  // statements exactly as stored, errors carry ORA- codes
    Sqlite,  // the SQLite ODBC driver: statements translated as on the embedded connection
    Other,   // statements unchanged, errors as the server words them
};

/// From the name SQLGetInfo(SQL_DBMS_NAME) gives ("Oracle", "SQLite", ...).
Dialect dialectForDbms(std::string_view dbmsName);

}  // namespace conferencia::db::odbc
