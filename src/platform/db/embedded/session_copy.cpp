#include "session_copy.h"

#include <string>
#include <vector>

#include "platform/db/db_error.h"

namespace conferencia::db {
namespace {

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    Statement(sqlite3 *db, const std::string &sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            fail(db);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Steps once: true for a row, false when done.
    bool step(sqlite3 *db) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db);
        return false;
    }
    [[noreturn]] static void fail(sqlite3 *db) {
        throw DbError::connection(std::string("não foi possível copiar a sessão para a conexão própria: ") +
                                  sqlite3_errmsg(db));
    }
};

std::string quoted(const std::string &name) {
    std::string text = "\"";
    for (char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

std::vector<std::string> temporaryTables(sqlite3 *db) {
    std::vector<std::string> names;
    Statement list(db, "SELECT name FROM temp.sqlite_master WHERE type = 'table'");
    while (list.step(db)) names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(list.stmt, 0)));
    return names;
}

bool hasTemporaryTable(sqlite3 *db, const std::string &name) {
    Statement find(db, "SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?1");
    sqlite3_bind_text(find.stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    return find.step(db);
}

void copyRows(sqlite3 *from, sqlite3 *to, const std::string &table) {
    const std::string name = "temp." + quoted(table);
    Statement clear(to, "DELETE FROM " + name);
    clear.step(to);
    Statement read(from, "SELECT * FROM " + name);
    const int columns = sqlite3_column_count(read.stmt);
    if (columns == 0) return;
    std::string places = "?";
    for (int c = 1; c < columns; ++c) places += ", ?";
    Statement write(to, "INSERT INTO " + name + " VALUES (" + places + ")");
    while (read.step(from)) {
        for (int c = 0; c < columns; ++c) sqlite3_bind_value(write.stmt, c + 1, sqlite3_column_value(read.stmt, c));
        write.step(to);
        sqlite3_reset(write.stmt);
    }
}

}  // namespace

void copyServerSession(sqlite3 *from, sqlite3 *to) {
    // Tables of the host's own stay the host's: only the server's.
    for (const std::string &table : temporaryTables(to))
        if (hasTemporaryTable(from, table)) copyRows(from, to, table);
    // The language settings also live in the connection's memory, set from
    // the table they were recorded in.
    Statement apply(to, "SELECT ORA_NLS_SET(PARAMETRO, VALOR) FROM NORVA__NLS_SESSAO");
    while (apply.step(to)) {
    }
}

}  // namespace conferencia::db
