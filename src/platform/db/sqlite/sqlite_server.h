#pragma once
// What the SQLite driver needs of the embedded server it carries: the
// catalog that the dialect translation expands, and the server-side checks
// that SQLite itself does not have (logins, role passwords).

#include <sqlite3.h>

#include <string>

#include "platform/db/oracle/server_catalog.h"

namespace conferencia::db::sqlite {

class SqliteServer {
public:
    virtual ~SqliteServer() = default;

    virtual const oracle::ServerCatalog &catalog() const = 0;
    /// Makes a connection ready for the server's statements: Oracle's
    /// functions, session-private tables, the server's functions. Runs on
    /// every connection, own or attached; must be idempotent.
    virtual void prepareConnection(sqlite3 *db) const = 0;
    /// Throws DbError ORA-01017 when the user or password is wrong.
    virtual void checkLogin(sqlite3 *db, const std::string &user, const std::string &password) const = 0;
    /// Throws DbError ORA-01979 when the role password is wrong.
    virtual void enableRole(sqlite3 *db, const std::string &role, const std::string &password) const = 0;
    /// Gives `to`, a connection prepared by prepareConnection, the session
    /// state of `from`: the rows of the session-private tables and what the
    /// session keeps in memory only. Throws DbError.
    virtual void copySessionState(sqlite3 *from, sqlite3 *to) const = 0;
};

}  // namespace conferencia::db::sqlite
