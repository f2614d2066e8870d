#pragma once
// A driver whose every select returns a table the test sets up, so grid
// tests run on real db::Query objects without a database file.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/query.h"
#include "platform/grid/column_spec.h"

namespace conferencia::grid::testing {

struct Day {
    double value;  // day count, time of day as the fraction
};
using TestValue = std::variant<std::monostate, int64_t, double, std::string, Day>;

struct TestTable {
    std::vector<db::ColumnInfo> columns;
    /// Fills the rows; set by the test (or by setRows).
    std::function<void(db::RowSet &)> fill;

    void setRows(std::vector<std::vector<TestValue>> rows) {
        fill = [rows = std::move(rows)](db::RowSet &set) {
            for (const auto &row : rows) {
                db::Cell *cells = set.appendRow();
                for (size_t i = 0; i < row.size(); ++i) {
                    db::Cell &c = cells[i];
                    c = db::Cell{};
                    c.kind = db::Cell::Null;
                    if (auto *i64 = std::get_if<int64_t>(&row[i])) { c.kind = db::Cell::Integer; c.i = *i64; }
                    else if (auto *d = std::get_if<double>(&row[i])) { c.kind = db::Cell::Float; c.d = *d; }
                    else if (auto *t = std::get_if<std::string>(&row[i])) set.setText(c, *t);
                    else if (auto *day = std::get_if<Day>(&row[i])) { c.kind = db::Cell::DateTime; c.d = day->value; }
                }
            }
        };
    }
};

class TableConnection : public db::DriverConnection {
public:
    explicit TableConnection(std::shared_ptr<TestTable> table) : table_(std::move(table)) {}
    db::ExecutionResult execute(const std::string &, const db::NamedParams &, db::RowSet *rows) override {
        db::ExecutionResult r;
        r.hasRows = true;
        if (rows) {
            rows->setColumns(table_->columns);
            if (table_->fill) table_->fill(*rows);
        }
        return r;
    }
    void startTransaction() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }
    void *nativeHandle() const override { return nullptr; }

private:
    std::shared_ptr<TestTable> table_;
};

class TableDriver : public db::Driver {
public:
    explicit TableDriver(std::shared_ptr<TestTable> table) : table_(std::move(table)) {}
    std::string name() const override { return "GRID_TABLE"; }
    std::unique_ptr<db::DriverConnection> connect(const db::ConnectionParams &) override {
        return std::make_unique<TableConnection>(table_);
    }
    std::unique_ptr<db::DriverConnection> attach(void *) override { return std::make_unique<TableConnection>(table_); }

private:
    std::shared_ptr<TestTable> table_;
};

inline ColumnSpec spec(std::string caption, std::string field, bool sum = false, std::string countFormat = {}) {
    ColumnSpec c;
    c.caption = std::move(caption);
    c.fieldName = std::move(field);
    c.footerSum = sum;
    c.footerCountFormat = std::move(countFormat);
    return c;
}

/// A connection named "Grid_Test" answering with `table`; queries made by
/// query() run on it.
class TableSession {
public:
    TableSession() : table(std::make_shared<TestTable>()) {
        db::registerDriver(std::make_shared<TableDriver>(table));
        database = std::make_unique<db::Database>("Grid_Test", "GRID_TABLE");
    }
    /// An open query over the current table, with display formats set as
    /// an after-open handler would.
    std::unique_ptr<db::Query> open(std::vector<std::pair<std::string, std::string>> formats = {}) {
        auto q = std::make_unique<db::Query>("Grid_Test");
        q->setSqlText("select * from t");
        q->afterOpen = [formats](db::Query &query) {
            for (auto &[field, format] : formats) query.fieldByName(field).setDisplayFormat(format);
        };
        q->open();
        return q;
    }

    std::shared_ptr<TestTable> table;
    std::unique_ptr<db::Database> database;
};

}  // namespace conferencia::grid::testing
