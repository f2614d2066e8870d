#pragma once
// The embedded server's tables, as Oracle schema objects mapped onto one
// SQLite file: NORVA_FIN.TITULO_RECEBER is the table NORVA_FIN__TITULO_RECEBER.

#include <sqlite3.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::server {

enum class TableScope {
    Shared,   // an ordinary table of the database file
    Session,  // private to one connection (created TEMP by prepareConnection)
};

struct TableDef {
    std::string_view schema;   // upper case, "NORVA_FIN"
    std::string_view name;     // upper case, "TITULO_RECEBER"
    std::string_view columns;  // column list of the CREATE TABLE statement
    TableScope scope = TableScope::Shared;
    bool visibleToSql = true;  // false for the server's own bookkeeping (credentials, package state)
};

/// Every table of the server, shared and session-private.
std::span<const TableDef> serverTables();

/// Physical name of a schema object: "NORVA_FIN" + "TITULO_RECEBER" gives
/// "NORVA_FIN__TITULO_RECEBER". No check that the object exists.
std::string physicalName(std::string_view schema, std::string_view name);

/// The schema names, upper case.
std::span<const std::string_view> serverSchemas();

/// True when SQL may name schema.object (a visible table or a view).
bool isVisibleObject(std::string_view upperSchema, std::string_view upperName);

struct ObjectName {
    std::string_view schema;
    std::string_view name;
};
/// Every object SQL may name: the visible tables, then the views.
std::vector<ObjectName> visibleObjects();

/// Creates the shared tables and views of an empty database file (no indexes).
void createSharedTables(sqlite3 *db);
/// Creates the indexes that the consultation's joins and filters need. Run
/// after a bulk load: building them once is faster than keeping them up to
/// date row by row.
void createIndexes(sqlite3 *db);
/// Creates the session-private tables on this connection; idempotent.
void createSessionTables(sqlite3 *db);

}  // namespace conferencia::server
