/*
 * Wraps SQLite's C calls for preparing, binding, stepping and reading, and turns their failure
 * codes into std::runtime_error. The constructor prepares one statement and the destructor
 * finalizes it. In between, values are bound, step() moves to a row, and the column readers look
 * at that row until the next step() or reset(). run() suits statements whose rows do not matter
 * and leaves the object ready for new values. execSql() needs no such object and takes several
 * statements in one text.
 */
#include "sqlite_statement.h"

#include <stdexcept>

namespace conferencia::server {

namespace {

[[noreturn]] void fail(sqlite3 *db, std::string_view what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

void execSql(sqlite3 *db, const std::string &sql) {
    // sqlite3_exec reads a C string: a NUL would silently end the text there.
    if (sql.find('\0') != std::string::npos) throw std::runtime_error("SQLite: NUL character in the statement text");
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free releases the buffer that SQLite allocated for the message.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("SQLite: " + message);
    }
}

SqliteStatement::SqliteStatement(sqlite3 *db, std::string_view sql) : db_(db) {
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK)
        fail(db, "prepare");
    // One statement, read whole: only blanks and a ";" may follow it.
    const std::string_view rest = sql.substr(tail ? static_cast<std::size_t>(tail - sql.data()) : sql.size());
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        // The destructor does not run when a constructor throws, so the statement has to be
        // finalized here.
        sqlite3_finalize(stmt_);
        throw std::runtime_error("prepare: text left after the statement: " + std::string(rest.substr(0, 40)));
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement &SqliteStatement::bind(int pos, int64_t value) {
    if (sqlite3_bind_int64(stmt_, pos, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int pos, double value) {
    if (sqlite3_bind_double(stmt_, pos, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int pos, std::string_view value) {
    if (value.empty()) return bindNull(pos);
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
    if (sqlite3_bind_text(stmt_, pos, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

SqliteStatement &SqliteStatement::bindNull(int pos) {
    if (sqlite3_bind_null(stmt_, pos) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

bool SqliteStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

void SqliteStatement::run() {
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; without this a position left unbound next time would
    // reuse the old one.
    sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

int64_t SqliteStatement::columnInt(int col) const { return sqlite3_column_int64(stmt_, col); }

double SqliteStatement::columnDouble(int col) const { return sqlite3_column_double(stmt_, col); }

std::string SqliteStatement::columnText(int col) const {
    auto text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, col));
    // The byte count is asked for after the text, since that call may convert the value. NULL
    // reads as an empty string, the reverse of what bind() does.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
}

}  // namespace conferencia::server
