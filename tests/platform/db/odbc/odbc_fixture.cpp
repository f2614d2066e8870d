/*
 * Builds connection strings for the SQLite ODBC driver and SQLite files filled from a script,
 * whose paths the tests put into those strings. A file that cannot be opened or filled raises
 * std::runtime_error with its path.
 */
#include "odbc_fixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

#include "demo_fixture.h"

namespace conferencia::testing {

std::string sqliteOdbcConnection(const std::string &databaseFile, bool withServerExtension) {
    std::string text = std::string("Driver=") + kSqliteOdbcDriver + ";Database=" + databaseFile;
    if (withServerExtension) text += std::string(";LoadExt=") + kServerExtension;
    return text;
}

std::string plainSqliteFile(const std::string &name, const std::string &sql) {
    const std::string path = demoFixture().folder + "/" + name;
    std::filesystem::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + path);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases SQLite's text; the pointer stays null when the script
    // succeeds.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot fill " + path + ": " + message);
    return path;
}

}  // namespace conferencia::testing
