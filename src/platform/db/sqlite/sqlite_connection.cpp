#include "sqlite_connection.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/db/connection_params.h"
#include "platform/db/date_time.h"
#include "platform/db/db_error.h"
#include "platform/db/oracle/number_format.h"
#include "result_fetcher.h"
#include "sqlite_errors.h"

namespace conferencia::db::sqlite {
namespace {


// Finalizes a statement whatever happens.
struct StatementGuard {
    sqlite3_stmt *stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

const ParamValue *findValue(const NamedParams &params, const std::string &lowerName) {
    for (const auto &p : params)
        if (p.first == lowerName) return &p.second;
    return nullptr;
}

void bindValue(sqlite3_stmt *stmt, int index, const ParamValue &v) {
    if (v.isNull) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.type) {
        case FieldType::Text:
            // The server has no empty text: it is null.
            if (v.text.empty()) sqlite3_bind_null(stmt, index);
            else sqlite3_bind_text(stmt, index, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
            break;
        case FieldType::Integer: sqlite3_bind_int64(stmt, index, v.integer); break;
        case FieldType::Float:
            // Oracle's NUMBER has no infinity and no NaN.
            if (!oracle::withinNumberRange(v.number)) throw DbError::server(1426, "numeric overflow");
            sqlite3_bind_double(stmt, index, v.number);
            break;
        case FieldType::Date: {
            const std::string text = formatIso(datePart(v.number));
            sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case FieldType::DateTime: {
            const std::string text = formatIso(v.number);
            sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case FieldType::Unknown: sqlite3_bind_null(stmt, index); break;
    }
}

// True when more than blanks, semicolons and comments follows the statement.
// Read by length: a NUL byte is text like any other here, never an end.
bool hasMoreThanComments(std::string_view rest) {
    std::size_t i = 0;
    while (i < rest.size()) {
        const char c = rest[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ';') {
            ++i;
        } else if (rest.substr(i, 2) == "--") {
            while (i < rest.size() && rest[i] != '\n') ++i;
        } else if (rest.substr(i, 2) == "/*") {
            const std::size_t end = rest.find("*/", i + 2);
            if (end == std::string_view::npos) return true;
            i = end + 2;
        } else {
            return true;
        }
    }
    return false;
}

}  // namespace

SqliteConnection::SqliteConnection(sqlite3 *db, bool owned, std::shared_ptr<const SqliteServer> server)
    : db_(db), owned_(owned), server_(std::move(server)) {
    sqlite3_exec(db_, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    // A double-quoted name is an identifier, never a text literal, as on
    // the server: an unknown one is ORA-00904, not its own name as a value.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // Large results visit the same index and table pages again and again:
    // an own connection keeps more pages than SQLite's 2 MiB default. It
    // never maps the file: a file truncated under a mapping kills the
    // process with SIGBUS, where a read call only fails with an error.
    // A host's connection keeps the host's settings.
    if (owned_)
        sqlite3_exec(db_, "PRAGMA mmap_size = 0; PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // A throwing constructor runs no destructor: an own file that the server
    // cannot take (a damaged one) is closed here.
    try {
        server_->prepareConnection(db_);
    } catch (...) {
        if (owned_) sqlite3_close_v2(db_);
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    if (owned_) sqlite3_close_v2(db_);
}

std::shared_ptr<const oracle::TranslatedStatement> SqliteConnection::translated(const std::string &statement) {
    return translations_.translated(statement, server_->catalog());
}

ExecutionResult SqliteConnection::runStep(const std::string &sql, const oracle::TranslatedStatement &t,
                                          const NamedParams &params, RowSet *rows) {
    StatementGuard guard;
    const char *tail = nullptr;
    // The engine reads the text up to its length or to a NUL byte, whichever
    // comes first; the translation never lets a NUL through, and whatever
    // the engine left unread must be no statement at all.
    if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw DbError(ErrorCategory::Translation, 0, "não é possível executar a instrução: sua tradução é mais longa do que o banco embutido aceita");
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &guard.stmt, &tail);
    if (rc != SQLITE_OK) throw serverErrorFrom(db_, rc);
    const std::size_t consumed = tail ? static_cast<std::size_t>(tail - sql.data()) : sql.size();
    if (hasMoreThanComments(std::string_view(sql).substr(std::min(consumed, sql.size()))))
        throw DbError::server(911, "invalid character");
    if (!guard.stmt) return {};  // only comments

    const int count = sqlite3_bind_parameter_count(guard.stmt);
    for (int i = 1; i <= count; ++i) {
        const size_t nameIndex = static_cast<size_t>(i - 1);
        if (nameIndex >= t.parameterNames.size()) continue;
        const std::string &name = t.parameterNames[nameIndex];
        const ParamValue *value = findValue(params, name);
        if (!value) throw DbError::usage("sem valor para o parâmetro '" + name + "'");
        bindValue(guard.stmt, i, *value);
    }

    ExecutionResult result;
    if (sqlite3_column_count(guard.stmt) > 0 && rows) {
        // While the rows come, a progress handler tells how many there are so far.
        struct Counting {
            SqliteConnection &c;
            Counting(SqliteConnection &connection, const RowSet &rows) : c(connection) {
                c.fetching_ = &rows;
                c.rowsFetched_.store(0, std::memory_order_relaxed);
                sqlite3_progress_handler(c.db_, 1000, &SqliteConnection::countFetchedRows, &c);
            }
            ~Counting() {
                sqlite3_progress_handler(c.db_, 0, nullptr, nullptr);
                if (c.fetching_) c.rowsFetched_.store(c.fetching_->rowCount(), std::memory_order_relaxed);
                c.fetching_ = nullptr;
            }
        } counting(*this, *rows);
        const auto typings =
            oracle::statementTypings(t, static_cast<std::size_t>(sqlite3_column_count(guard.stmt)), params);
        if (forwardReceiver_) fetchRowsForward(db_, guard.stmt, *forwardReceiver_, typings);
        else fetchAllRows(db_, guard.stmt, *rows, typings);
        result.hasRows = true;
        return result;
    }
    int step;
    while ((step = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
    }
    if (step != SQLITE_DONE) throw serverErrorFrom(db_, step, guard.stmt);
    result.hasRows = sqlite3_column_count(guard.stmt) > 0;
    result.rowsAffected = sqlite3_stmt_readonly(guard.stmt) ? 0 : sqlite3_changes64(db_);
    return result;
}

void SqliteConnection::interrupt() { sqlite3_interrupt(db_); }

std::unique_ptr<DriverConnection> SqliteConnection::openSibling() const {
    // "" for an in-memory or temporary database, which no other connection
    // can open.
    const char *file = sqlite3_db_filename(db_, "main");
    if (!file || !*file) return nullptr;
    const int access = sqlite3_db_readonly(db_, "main") == 1 ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(file, &db, access | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw DbError::connection("não foi possível abrir uma segunda conexão ao banco " + std::string(file) + ": " +
                                  message);
    }
    // The host's open write transaction holds its locks only so long.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    auto sibling = std::make_unique<SqliteConnection>(db, true, server_);
    server_->copySessionState(db_, db);
    return sibling;
}

int SqliteConnection::countFetchedRows(void *connection) {
    auto *self = static_cast<SqliteConnection *>(connection);
    if (self->fetching_) self->rowsFetched_.store(self->fetching_->rowCount(), std::memory_order_relaxed);
    return 0;
}

void SqliteConnection::exec(const char *sql) {
    char *err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string message = err ? err : "unknown error";
        sqlite3_free(err);
        throw serverErrorFromMessage(message);
    }
}

void SqliteConnection::runBlock(const oracle::TranslatedStatement &t, const NamedParams &params, ExecutionResult &result) {
    // An anonymous block is all or nothing, as on the server.
    exec("SAVEPOINT conferencia_block");
    try {
        for (const auto &step : t.steps) result.rowsAffected += runStep(step, t, params, nullptr).rowsAffected;
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO conferencia_block; RELEASE conferencia_block", nullptr, nullptr, nullptr);
        throw;
    }
    exec("RELEASE conferencia_block");
}

ExecutionResult SqliteConnection::execute(const std::string &statement, const NamedParams &params, RowSet *rows) {
    const auto t = translated(statement);
    ExecutionResult result;
    switch (t->kind) {
        case oracle::TranslatedStatement::Kind::SetRole:
            server_->enableRole(db_, t->roleName, t->rolePassword);
            return result;
        case oracle::TranslatedStatement::Kind::Block:
            runBlock(*t, params, result);
            return result;
        case oracle::TranslatedStatement::Kind::Query:
        case oracle::TranslatedStatement::Kind::Dml:
            for (const auto &step : t->steps) result = runStep(step, *t, params, rows);
            return result;
    }
    return result;
}

ExecutionResult SqliteConnection::executeForward(const std::string &statement, const NamedParams &params,
                                                 RowReceiver &receiver) {
    struct Reset {
        RowReceiver *&receiver;
        ~Reset() { receiver = nullptr; }
    } reset{forwardReceiver_};
    forwardReceiver_ = &receiver;
    RowSet unused;
    return execute(statement, params, &unused);
}

void SqliteConnection::startTransaction() {
    if (inTransaction()) throw DbError::usage("já há uma transação ativa");
    exec("BEGIN");
}

void SqliteConnection::commit() {
    if (inTransaction()) exec("COMMIT");
}

void SqliteConnection::rollback() {
    if (inTransaction()) exec("ROLLBACK");
}

bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace conferencia::db::sqlite
