#pragma once
// The dialect translation's view of the embedded server, read from a
// connection that has the server's extension (NORVA_SERVIDOR_CATALOGO): the
// client holds no server object of its own.

#include <sqlite3.h>

#include <map>
#include <set>
#include <string>

#include "platform/db/sqlite/oracle/server_catalog.h"

namespace conferencia::db {

class ConnectionCatalog final : public oracle::ServerCatalog {
public:
    /// Reads the catalog. Throws DbError (Connection) when the connection
    /// cannot give it.
    void load(sqlite3 *db);
    bool loaded() const { return loaded_; }

    bool isSchema(std::string_view upperName) const override;
    std::string physicalTable(std::string_view upperSchema, std::string_view upperTable) const override;
    const oracle::FunctionDef *function(std::string_view qualifiedUpperName) const override;
    const oracle::ProcedureDef *procedure(std::string_view qualifiedUpperName) const override;

private:
    bool loaded_ = false;
    std::set<std::string, std::less<>> schemas_;
    std::map<std::string, std::string, std::less<>> objects_;  // "SCHEMA.NAME": physical name
    std::map<std::string, oracle::FunctionDef, std::less<>> functions_;
    std::map<std::string, oracle::ProcedureDef, std::less<>> procedures_;
};

}  // namespace conferencia::db
