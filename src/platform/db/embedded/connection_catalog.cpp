#include "connection_catalog.h"

#include <functional>

#include "platform/db/db_error.h"

namespace conferencia::db {
namespace {

std::string columnText(sqlite3_stmt *stmt, int column) {
    auto text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Runs one statement over the catalog document (bound as ?1), row by row.
void forEachRow(sqlite3 *db, const std::string &document, const char *sql,
                const std::function<void(sqlite3_stmt *)> &row) {
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, document.data(), static_cast<int>(document.size()), SQLITE_STATIC);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    }
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw DbError::connection("Cannot read the server's catalog: " + message);
}

}  // namespace

void ConnectionCatalog::load(sqlite3 *db) {
    std::string document;
    forEachRow(db, {}, "SELECT NORVA_SERVIDOR_CATALOGO()", [&](sqlite3_stmt *s) { document = columnText(s, 0); });
    forEachRow(db, document, "SELECT value FROM json_each(?1, '$.schemas')",
               [&](sqlite3_stmt *s) { schemas_.insert(columnText(s, 0)); });
    forEachRow(db, document,
               "SELECT json_extract(value, '$[0]') || '.' || json_extract(value, '$[1]'), "
               "json_extract(value, '$[2]') FROM json_each(?1, '$.objects')",
               [&](sqlite3_stmt *s) { objects_[columnText(s, 0)] = columnText(s, 1); });
    forEachRow(db, document,
               "SELECT json_extract(value, '$.name'), json_extract(value, '$.min'), json_extract(value, '$.max'), "
               "json_extract(value, '$.sql') FROM json_each(?1, '$.functions')",
               [&](sqlite3_stmt *s) {
                   oracle::FunctionDef def{columnText(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                                           columnText(s, 3)};
                   functions_[def.name] = std::move(def);
               });
    forEachRow(db, document,
               "SELECT json_extract(p.value, '$.name'), json_extract(p.value, '$.min'), "
               "json_extract(p.value, '$.max'), s.value "
               "FROM json_each(?1, '$.procedures') AS p LEFT JOIN json_each(p.value, '$.steps') AS s "
               "ORDER BY p.key, s.key",
               [&](sqlite3_stmt *s) {
                   const std::string name = columnText(s, 0);
                   auto &def = procedures_[name];
                   def.name = name;
                   def.minArgs = sqlite3_column_int(s, 1);
                   def.maxArgs = sqlite3_column_int(s, 2);
                   if (sqlite3_column_type(s, 3) != SQLITE_NULL) def.sqlSteps.push_back(columnText(s, 3));
               });
    loaded_ = true;
}

bool ConnectionCatalog::isSchema(std::string_view upperName) const { return schemas_.count(upperName) > 0; }

std::string ConnectionCatalog::physicalTable(std::string_view upperSchema, std::string_view upperTable) const {
    std::string key;
    key.reserve(upperSchema.size() + upperTable.size() + 1);
    key.append(upperSchema).append(".").append(upperTable);
    auto it = objects_.find(key);
    return it == objects_.end() ? std::string() : it->second;
}

const oracle::FunctionDef *ConnectionCatalog::function(std::string_view qualifiedUpperName) const {
    auto it = functions_.find(qualifiedUpperName);
    return it == functions_.end() ? nullptr : &it->second;
}

const oracle::ProcedureDef *ConnectionCatalog::procedure(std::string_view qualifiedUpperName) const {
    auto it = procedures_.find(qualifiedUpperName);
    return it == procedures_.end() ? nullptr : &it->second;
}

}  // namespace conferencia::db
