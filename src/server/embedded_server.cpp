#include "embedded_server.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/db/db_error.h"
#include "server_credentials.h"
#include "server_dictionary.h"
#include "server_functions.h"
#include "server_objects.h"
#include "server_schema.h"
#include "server_sequences.h"
#include "sqlite_statement.h"

namespace conferencia::server {

using db::DbError;

namespace {

// Called while a credential lookup's failure is handled. A damaged file
// keeps the engine's own error (its words tell the client the file is
// damaged); any other failure means the file lacks the server's tables.
[[noreturn]] void throwCredentialLookupFailure(sqlite3 *db) {
    // Reads the error of the latest call on db, so no other statement may run between the failed
    // lookup and this line. The mask drops the extended part: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff gives 11, SQLITE_CORRUPT.
    const int rc = sqlite3_errcode(db) & 0xff;  // the primary code, extended codes or not
    // The bare throw passes on the exception being handled; outside a catch block it would end the
    // program.
    if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) throw;
    // An in-memory or temporary database has no file name, so the message then speaks of the open
    // database instead.
    const char *file = sqlite3_db_filename(db, "main");
    const std::string what = file && *file ? "o arquivo " + std::string(file) : std::string("o banco de dados aberto");
    throw DbError::connection(what + " não é um banco de dados do ERP embutido");
}

}  // namespace

// Fills the maps from the static definitions. When a name is defined twice, emplace keeps the
// first definition.
EmbeddedServer::EmbeddedServer() {
    for (auto &def : serverFunctionDefinitions()) functions_.emplace(def.name, def);
    for (auto &def : serverProcedureDefinitions()) procedures_.emplace(def.name, def);
    // Declared column types of the tables SQL can name; a name declared with
    // different types stays Unknown.
    std::map<std::string, oracle::ValueType, std::less<>> seen;
    std::set<std::string, std::less<>> mixed;
    for (const TableDef &table : serverTables()) {
        // Hidden tables are passed over, so their columns can't turn a visible column's name into
        // a mixed one.
        if (!table.visibleToSql) continue;
        std::string_view rest = table.columns;
        while (!rest.empty()) {
            // "NAME TYPE[(p,s)] [NOT NULL]" up to the next comma outside brackets.
            std::size_t end = 0;
            // Brackets shield the comma of a precision: "ID NUMBER(10,2) NOT NULL, NOME ..." is
            // cut after NULL, not after 10.
            int depth = 0;
            while (end < rest.size() && (rest[end] != ',' || depth > 0)) {
                if (rest[end] == '(') ++depth;
                if (rest[end] == ')') --depth;
                ++end;
            }
            std::string_view column = rest.substr(0, end);
            rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
            while (!column.empty() && column.front() == ' ') column.remove_prefix(1);
            const std::size_t space = column.find(' ');
            if (space == std::string_view::npos) continue;
            const std::string name(column.substr(0, space));
            const oracle::ValueType type = oracle::valueTypeOfDeclared(column.substr(space + 1));
            // A declaration of unknown type is no conflict: the name keeps the type another table
            // gives it.
            if (type == oracle::ValueType::Unknown) continue;
            const auto [it, inserted] = seen.emplace(name, type);
            if (!inserted && it->second != type) mixed.insert(name);
        }
    }
    // Copied in a second pass because a later table may still contradict the first type seen for a
    // name.
    for (const auto &[name, type] : seen)
        if (!mixed.count(name)) columnTypes_.emplace(name, type);
}

oracle::ValueType EmbeddedServer::columnType(std::string_view upperColumn) const {
    const auto it = columnTypes_.find(upperColumn);
    return it == columnTypes_.end() ? oracle::ValueType::Unknown : it->second;
}

bool EmbeddedServer::isSequence(std::string_view qualifiedUpperName) const {
    for (const SequenceDef &s : serverSequences())
        if (qualifiedSequenceName(s) == qualifiedUpperName) return true;
    return false;
}

bool EmbeddedServer::isSchema(std::string_view upperName) const {
    if (upperName == kDictionarySchema) return true;
    auto schemas = serverSchemas();
    return std::find(schemas.begin(), schemas.end(), upperName) != schemas.end();
}

std::string EmbeddedServer::physicalTable(std::string_view upperSchema, std::string_view upperTable) const {
    if (upperSchema == kDictionarySchema) {
        for (std::string_view name : dictionaryObjects())
            if (name == upperTable) return std::string(name);
        return {};
    }
    return isVisibleObject(upperSchema, upperTable) ? physicalName(upperSchema, upperTable) : std::string();
}

// The pointer leads into the map, which isn't changed after construction, so it holds as long as
// this object lives.
const oracle::FunctionDef *EmbeddedServer::function(std::string_view qualifiedUpperName) const {
    auto it = functions_.find(qualifiedUpperName);
    return it == functions_.end() ? nullptr : &it->second;
}

const oracle::ProcedureDef *EmbeddedServer::procedure(std::string_view qualifiedUpperName) const {
    auto it = procedures_.find(qualifiedUpperName);
    return it == procedures_.end() ? nullptr : &it->second;
}

void EmbeddedServer::prepareConnection(sqlite3 *db) {
    createSessionTables(db);
    createDictionaryViews(db);
    registerServerFunctions(db);
    registerSequenceFunctions(db);
}

void EmbeddedServer::createSchema(sqlite3 *db) {
    // One transaction: one sync of the file instead of one per statement.
    execSql(db, "BEGIN");
    // BEGIN stands outside the try, so if it throws, for instance because a transaction is already
    // open, that transaction isn't rolled back here.
    try {
        createSharedTables(db);
        createIndexes(db);
        execSql(db, "COMMIT");
    } catch (...) {
        // The plain SQLite call ignores a failed rollback, so the error that leaves is the first
        // one.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void EmbeddedServer::checkLogin(sqlite3 *db, const std::string &user, const std::string &password) const {
    bool matches = false;
    try {
        matches = userPasswordMatches(db, user, password);
    } catch (const std::runtime_error &) {
        throwCredentialLookupFailure(db);
    }
    if (!matches) throw DbError::server(1017, "invalid username/password; logon denied");
    // The session's user, for USER and UID: the name in capitals and the
    // number of its credential row, which stays while the user exists.
    prepareConnection(db);
    // A second login on the same connection replaces the session's user instead of adding a row.
    execSql(db, "DELETE FROM NORVA__USUARIO_SESSAO");
    SqliteStatement(db,
                    "INSERT INTO NORVA__USUARIO_SESSAO (NOME, ID) SELECT NOME, ROWID FROM NORVA__CREDENCIAL_SERVIDOR "
                    "WHERE TIPO = 'USUARIO' AND NOME = ?1")
        .bind(1, upperAscii(user))
        .run();
}

void EmbeddedServer::enableRole(sqlite3 *db, const std::string &role, const std::string &password) const {
    const std::string name = upperAscii(role);
    // Below 0 means no such role, 0 a wrong password and 1 a match; the first two give different
    // errors.
    int result = -1;
    try {
        result = rolePasswordMatches(db, name, password);
    } catch (const std::runtime_error &) {
        throwCredentialLookupFailure(db);
    }
    if (result < 0) throw DbError::server(1924, "role '" + name + "' not granted or does not exist");
    if (result == 0) throw DbError::server(1979, "missing or invalid password for role '" + name + "'");
    prepareConnection(db);
    // Only this role's row is removed first, so enabling it twice leaves one row and the other
    // roles stay enabled.
    SqliteStatement(db, "DELETE FROM NORVA__PAPEL_SESSAO WHERE PAPEL = ?1").bind(1, name).run();
    SqliteStatement(db, "INSERT INTO NORVA__PAPEL_SESSAO (PAPEL) VALUES (?1)").bind(1, name).run();
}

}  // namespace conferencia::server
