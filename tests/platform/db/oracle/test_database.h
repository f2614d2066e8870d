#pragma once
// An in-memory SQLite database with the Oracle functions registered, on
// which translated statements run with their parameters bound.

#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/db/oracle/oracle_functions.h"
#include "platform/db/oracle/quoted_names.h"
#include "platform/db/oracle/translator.h"
#include "fake_catalog.h"

namespace conferencia::oracle::test {

/// A bound value: text, integer, double or null (std::monostate).
using Value = std::variant<std::monostate, std::string, long long, double>;
/// A result row, each value as text; NULL reads "<null>".
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

class TestDatabase {
public:
    TestDatabase() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("cannot open database");
        registerOracleFunctions(db_);
        exec("PRAGMA case_sensitive_like=ON");
        exec("CREATE TABLE DUAL (DUMMY TEXT); INSERT INTO DUAL VALUES ('X')");
    }
    ~TestDatabase() { sqlite3_close(db_); }
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    sqlite3 *handle() const { return db_; }

    void exec(const std::string &sql) {
        char *error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sql);
        }
    }

    /// Runs SQLite SQL with ?N bound from `values` (index N-1); returns rows.
    /// Throws std::runtime_error with SQLite's message on failure.
    Rows run(const std::string &sql, const std::vector<Value> &values = {}) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        const int count = sqlite3_bind_parameter_count(stmt);
        for (int i = 1; i <= count && i <= static_cast<int>(values.size()); ++i) {
            const Value &v = values[static_cast<std::size_t>(i - 1)];
            if (const auto *s = std::get_if<std::string>(&v)) sqlite3_bind_text(stmt, i, s->c_str(), -1, SQLITE_TRANSIENT);
            else if (const auto *n = std::get_if<long long>(&v)) sqlite3_bind_int64(stmt, i, *n);
            else if (const auto *d = std::get_if<double>(&v)) sqlite3_bind_double(stmt, i, *d);
        }
        Rows rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                row.push_back(text ? text : "<null>");
            }
            rows.push_back(std::move(row));
        }
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) throw std::runtime_error(message);
        return rows;
    }

    /// Result column names of a prepared statement, as the driver reads them
    /// (without the marks of small letters in quoted names).
    std::vector<std::string> columnNames(const std::string &sql) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        std::vector<std::string> names;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) names.push_back(withoutLetterMarks(sqlite3_column_name(stmt, c)));
        sqlite3_finalize(stmt);
        return names;
    }

    /// Translates an Oracle query and runs it with parameters bound by
    /// (lower-case) name.
    Rows query(std::string_view oracleSql, const std::map<std::string, Value> &params = {}) {
        const TranslatedStatement t = translate(oracleSql, catalog);
        std::vector<Value> values;
        for (const std::string &name : t.parameterNames) {
            const auto it = params.find(name);
            values.push_back(it == params.end() ? Value{} : it->second);
        }
        Rows rows;
        for (const std::string &step : t.steps) rows = run(step, values);
        return rows;
    }

    FakeCatalog catalog;

private:
    sqlite3 *db_ = nullptr;
};

}  // namespace conferencia::oracle::test
