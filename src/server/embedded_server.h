#pragma once
// The embedded ERP database that stands in for the Oracle server: what the
// dialect translation needs to know of it (schemas, physical table names,
// stored functions and procedures), the preparation of each connection, and
// the server's login and role checks.

#include <sqlite3.h>

#include <map>
#include <string>
#include <string_view>

#include "platform/db/oracle/server_catalog.h"

namespace conferencia::server {

class EmbeddedServer final : public oracle::ServerCatalog {
public:
    EmbeddedServer();

    bool isSchema(std::string_view upperName) const override;
    /// Empty for an object that SQL may not name (unknown table, the
    /// server's credential and package-state tables).
    std::string physicalTable(std::string_view upperSchema, std::string_view upperTable) const override;
    const oracle::FunctionDef *function(std::string_view qualifiedUpperName) const override;
    const oracle::ProcedureDef *procedure(std::string_view qualifiedUpperName) const override;
    oracle::ValueType columnType(std::string_view upperColumn) const override;
    bool isSequence(std::string_view qualifiedUpperName) const override;

    /// Makes a connection a server session: creates its private tables
    /// (NORVA.NORVA_SESSION, NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, the
    /// PKG_NORVA state ...) as TEMP tables and registers the SQL functions the
    /// templates use. Idempotent; run it on every connection before its first
    /// statement, the host's connections included. Throws std::runtime_error.
    static void prepareConnection(sqlite3 *db);

    /// Checks a user's password for an own login. Throws
    /// DbError::server(1017, ...) for an unknown user or a wrong password
    /// (the same error for both, as Oracle gives).
    void checkLogin(sqlite3 *db, const std::string &user, const std::string &password) const;

    /// Enables a role for the connection's session after checking its
    /// password. Throws DbError::server(1979, ...) naming the role for a wrong
    /// password, DbError::server(1924, ...) for a role that does not exist.
    void enableRole(sqlite3 *db, const std::string &role, const std::string &password) const;

    /// Creates the shared tables, views and indexes of an empty database file
    /// (used for small databases; the demo generator loads before indexing).
    static void createSchema(sqlite3 *db);

private:
    std::map<std::string, oracle::FunctionDef, std::less<>> functions_;
    std::map<std::string, oracle::ValueType, std::less<>> columnTypes_;  // by upper column name
    std::map<std::string, oracle::ProcedureDef, std::less<>> procedures_;
};

}  // namespace conferencia::server
