/*
 * Stands in for a real database driver in the tests of the layer above it. FakeDriver makes
 * connections by login or by attaching a handle, and they all share one FakeServer, so a test can
 * set the rows or an error there and read back the statements, parameters and login count,
 * whichever connection was used.
 */
#pragma once
// A driver that records what it is asked to run and answers with canned rows.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db_error.h"
#include "platform/db/driver.h"

namespace conferencia::db::testing {

// Changes made here take effect at the next execute, also for connections that are already open.
struct FakeServer {
    std::vector<std::string> statements;
    std::vector<NamedParams> params;
    std::vector<std::string> columns = {"A", "b"};
    std::vector<std::vector<int64_t>> rows = {{1, 10}, {2, 20}, {3, 30}};
    int logins = 0;
    std::string failOn;  // a statement containing this text fails
};

class FakeConnection : public DriverConnection {
public:
    explicit FakeConnection(std::shared_ptr<FakeServer> s) : s_(std::move(s)) {}
    ExecutionResult execute(const std::string &statement, const NamedParams &params, RowSet *rows) override {
        // Recorded before the failure check, so a refused statement is listed too.
        s_->statements.push_back(statement);
        s_->params.push_back(params);
        if (!s_->failOn.empty() && statement.find(s_->failOn) != std::string::npos)
            throw DbError::server(942, "table or view does not exist");
        ExecutionResult r;
        // Only a statement that starts with lower-case "select" returns rows; any other, even
        // "SELECT", counts as a change of one row.
        if (statement.rfind("select", 0) != 0) {
            r.rowsAffected = 1;
            return r;
        }
        r.hasRows = true;
        // The caller may pass no row set; the result still says that the statement has rows.
        if (rows) {
            std::vector<ColumnInfo> cols;
            for (auto &c : s_->columns) cols.push_back({c, FieldType::Float});
            rows->setColumns(cols);
            for (auto &row : s_->rows) {
                Cell *cells = rows->appendRow();
                // Runs over the length of the canned row, which must therefore not exceed the
                // number of columns.
                for (size_t i = 0; i < row.size(); ++i) {
                    cells[i].kind = Cell::Integer;
                    cells[i].i = row[i];
                }
            }
        }
        return r;
    }
    // Transactions are accepted without effect, and inTransaction stays false even after a start.
    void startTransaction() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }
    void *nativeHandle() const override { return nullptr; }

private:
    std::shared_ptr<FakeServer> s_;
};

class FakeDriver : public Driver {
public:
    explicit FakeDriver(std::string name) : name_(std::move(name)), server(std::make_shared<FakeServer>()) {}
    std::string name() const override { return name_; }
    std::unique_ptr<DriverConnection> connect(const ConnectionParams &) override {
        ++server->logins;
        return std::make_unique<FakeConnection>(server);
    }
    // Does not count as a login, which lets tests tell attaching from connecting.
    std::unique_ptr<DriverConnection> attach(void *) override { return std::make_unique<FakeConnection>(server); }
    int32_t handleKind() const override { return kind; }
    bool secondLoginSeesSameData(const ConnectionParams &) const override { return sharedData; }

    static constexpr int32_t kFirstKind = 1000;  // beyond the kinds of the public header
    int32_t kind = kFirstKind;
    bool sharedData = true;  // a second login reaches the same server

    std::string name_;
    std::shared_ptr<FakeServer> server;
};

}  // namespace conferencia::db::testing
