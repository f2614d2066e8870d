#include "template_runner.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <stdexcept>

#include "platform/db/oracle/oracle_functions.h"

namespace conferencia::server::testing {

std::string expandTemplate(const std::string &sqlTemplate, const std::vector<std::string> &args) {
    std::string out;
    for (size_t i = 0; i < sqlTemplate.size(); ++i) {
        char c = sqlTemplate[i];
        // Only one digit is read, so "$12" is argument 1 followed by a literal 2, and "$0" or a
        // final "$" is copied unchanged.
        if (c == '$' && i + 1 < sqlTemplate.size() && sqlTemplate[i + 1] >= '1' && sqlTemplate[i + 1] <= '9') {
            size_t index = static_cast<size_t>(sqlTemplate[i + 1] - '1');
            if (index >= args.size()) throw std::invalid_argument("template needs more arguments");
            // The parentheses keep an argument whole inside a larger expression: "$1 * 2" with "3
            // + 4" gives "(3 + 4) * 2", which is 14 and not 11. The inserted text is not scanned
            // again, so a "$1" inside an argument stays as it is.
            out += "(" + args[index] + ")";
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

TestConnection::TestConnection(const std::filesystem::path &file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_busy_timeout(db_, 2000);
    // Oracle's functions come with the server, as the extension registers them.
    oracle::registerOracleFunctions(db_);
    EmbeddedServer::prepareConnection(db_);
}

TestConnection::TestConnection() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    EmbeddedServer::createSchema(db_);
    oracle::registerOracleFunctions(db_);
    EmbeddedServer::prepareConnection(db_);
}

TestConnection::~TestConnection() { sqlite3_close(db_); }

void TestConnection::exec(const std::string &sql) const {
    char *error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

namespace {

template <typename Read>
auto firstValue(sqlite3 *db, const std::string &sql, Read read) -> std::optional<decltype(read(nullptr))> {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
    std::optional<decltype(read(nullptr))> result;
    int rc = sqlite3_step(stmt);
    // A NULL column is filtered out before read runs, because sqlite3_column_text would return a
    // null pointer that std::string cannot take.
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) result = read(stmt);
    // The message is copied before the statement is finalized, since later SQLite calls may
    // overwrite it.
    std::string error = rc == SQLITE_ROW || rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (!error.empty()) throw std::runtime_error(error);
    return result;
}

}  // namespace

std::optional<std::string> TestConnection::text(const std::string &sql) const {
    return firstValue(db_, sql, [](sqlite3_stmt *s) {
        return std::string(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    });
}

std::optional<double> TestConnection::number(const std::string &sql) const {
    return firstValue(db_, sql, [](sqlite3_stmt *s) { return sqlite3_column_double(s, 0); });
}

std::string TestConnection::functionSql(const std::string &name, const std::vector<std::string> &args) const {
    const auto *def = server_.function(name);
    if (!def) throw std::invalid_argument("no server function " + name);
    return "SELECT (" + expandTemplate(def->sqlTemplate, args) + ")";
}

std::optional<std::string> TestConnection::callText(const std::string &name, const std::vector<std::string> &args) const {
    return text(functionSql(name, args));
}

std::optional<double> TestConnection::callNumber(const std::string &name, const std::vector<std::string> &args) const {
    return number(functionSql(name, args));
}

void TestConnection::callProcedure(const std::string &name, const std::vector<std::string> &args) const {
    const auto *def = server_.procedure(name);
    if (!def) throw std::invalid_argument("no server procedure " + name);
    // A failing step throws and the later steps do not run; nothing here undoes the earlier ones,
    // which is left to the caller's transaction.
    for (const auto &step : def->sqlSteps) exec(expandTemplate(step, args));
}

TempFile::TempFile(const std::string &stem) {
    static std::atomic<int> counter{0};
    // The process id separates test processes running in parallel, and the counter separates files
    // within one process.
    path_ = std::filesystem::temp_directory_path() /
            (stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".db");
    std::filesystem::remove(path_);
}

TempFile::~TempFile() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace conferencia::server::testing
