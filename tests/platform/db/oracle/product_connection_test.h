#pragma once
// Tests on the connection the product really opens (the embedded driver with
// its server extension): a fresh copy of the demo database for each test,
// logged in as the demo user, and the helpers that run one statement there.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

namespace conferencia::testing {

class ProductConnectionTest : public ::testing::Test {
protected:
    /// The connection every query of these tests runs on.
    static constexpr const char *kConnection = "PRODUCT";

    /// `copyName`: the file name of the test's copy of the demo database.
    explicit ProductConnectionTest(std::string copyName) : copyName_(std::move(copyName)) {}

    void SetUp() override {
        const std::string path = copyOfDemoDatabase(copyName_);
        const auto &f = demoFixture();
        database_ = std::make_unique<db::Database>(kConnection);
        database_->setParams(db::ConnectionParams(
            {"SERVER NAME=" + path, "USER NAME=demo", "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
    }

    /// Runs the statement; the count of rows it changed.
    static long long execute(const std::string &sql) {
        db::Query q(kConnection);
        q.setSqlText(sql);
        q.execute();
        return q.rowsAffected();
    }

    /// The first column of the first row, NULL as "<null>".
    static std::string valueOf(const std::string &sql) {
        db::Query q(kConnection);
        q.setSqlText(sql);
        q.open();
        return q.field(0).isNull() ? "<null>" : q.field(0).asString();
    }

    /// valueOf, or the error's message when the statement fails.
    static std::string valueOrErrorOf(const std::string &sql) {
        try {
            return valueOf(sql);
        } catch (const db::DbError &e) {
            return e.message();
        }
    }

    /// Each row as "a|b", NULL as "<null>".
    static std::vector<std::string> rowListOf(const std::string &sql) {
        db::Query q(kConnection);
        q.setSqlText(sql);
        q.open();
        std::vector<std::string> rows;
        for (; !q.eof(); q.next()) {
            std::string row;
            for (std::size_t k = 0; k < q.fieldCount(); ++k) {
                if (k) row += '|';
                row += q.field(k).isNull() ? "<null>" : q.field(k).asString();
            }
            rows.push_back(row);
        }
        return rows;
    }

    /// The rows as "a|b;c|d", NULL as "<null>".
    static std::string rowsOf(const std::string &sql) {
        std::string rows;
        for (const std::string &row : rowListOf(sql)) {
            if (!rows.empty()) rows += ';';
            rows += row;
        }
        return rows;
    }

    /// The error running the statement raises, if any.
    static std::optional<db::DbError> errorRaisedBy(const std::string &sql) {
        db::Query q(kConnection);
        q.setSqlText(sql);
        try {
            q.execute();
        } catch (const db::DbError &e) {
            return e;
        }
        return std::nullopt;
    }

    /// The message of the error running the statement raises, or "no error".
    static std::string errorOf(const std::string &sql) {
        const std::optional<db::DbError> error = errorRaisedBy(sql);
        return error ? error->message() : "no error";
    }

    /// A statement and the answer it should give.
    struct Expected {
        std::string sql;
        std::string answer;
    };
    /// Each statement, `with` written before it, answers its rows (rowsOf).
    static void expectRows(const std::vector<Expected> &cases, const std::string &with = "") {
        for (const Expected &c : cases) EXPECT_EQ(rowsOf(with + c.sql), c.answer) << c.sql;
    }
    /// Each statement answers its value (valueOf).
    static void expectValues(const std::vector<Expected> &cases) {
        for (const Expected &c : cases) EXPECT_EQ(valueOf(c.sql), c.answer) << c.sql;
    }

private:
    std::string copyName_;
    std::unique_ptr<db::Database> database_;
};

}  // namespace conferencia::testing
