#pragma once
// Small RAII helpers over the SQLite C API for the server's own work
// (schema creation, demo data, credential checks). Failures throw
// std::runtime_error carrying SQLite's message.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace conferencia::server {

/// Runs one or more statements without parameters.
void execSql(sqlite3 *db, const std::string &sql);

/// One prepared statement; positions count from 1 as in SQLite.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int pos, int64_t value);
    SqliteStatement &bind(int pos, int value) { return bind(pos, static_cast<int64_t>(value)); }
    SqliteStatement &bind(int pos, double value);
    /// An empty text is bound as NULL: the server never stores ''.
    SqliteStatement &bind(int pos, std::string_view value);
    SqliteStatement &bind(int pos, const char *value) { return bind(pos, std::string_view(value)); }
    SqliteStatement &bindNull(int pos);
    template <typename T>
    SqliteStatement &bind(int pos, const std::optional<T> &value) {
        return value ? bind(pos, *value) : bindNull(pos);
    }

    /// True while a row is available.
    bool step();
    /// Steps to the end, then resets and clears the bindings for the next use.
    void run();
    void reset();

    bool isNull(int col) const;
    int64_t columnInt(int col) const;
    double columnDouble(int col) const;
    std::string columnText(int col) const;

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

}  // namespace conferencia::server
