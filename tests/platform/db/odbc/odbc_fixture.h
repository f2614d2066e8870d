#pragma once
// Connection strings of the SQLite ODBC driver for the tests, with or
// without the server extension loaded.

#include <string>

namespace conferencia::testing {

inline constexpr const char *kSqliteOdbcDriver = CONFERENCIA_SQLITE_ODBC_DRIVER;
inline constexpr const char *kServerExtension = CONFERENCIA_TEST_SERVER_EXTENSION;

/// "Driver=<libsqlite3odbc.so>;Database=<file>" plus LoadExt= when asked.
std::string sqliteOdbcConnection(const std::string &databaseFile, bool withServerExtension);

/// A fresh empty SQLite file in the demo fixture's folder, filled with `sql`.
std::string plainSqliteFile(const std::string &name, const std::string &sql);

}  // namespace conferencia::testing
