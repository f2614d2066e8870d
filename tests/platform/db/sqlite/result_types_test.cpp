// A result column takes its type from the statement (the column's declared
// type or the type of its expression), never from what its values look
// like: a text in the stored form of a date stays a text, a date stays a
// date, on a fetched result and on one read forward.

#include <gtest/gtest.h>

#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/date_time.h"
#include "platform/db/query.h"
#include "result_type_cases.h"

using namespace conferencia;
using conferencia::testing::OracleType;

namespace {

class ResultTypes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto &f = conferencia::testing::demoFixture();
        file_ = conferencia::testing::copyOfDemoDatabase("result-types.db");
        conferencia::testing::addResultTypeRows(file_);
        password_ = *f.settings.value(data::Settings::kPassword);
    }
    void SetUp() override {
        db = std::make_unique<db::Database>("TYPES_TEST");
        db->setParams(db::ConnectionParams({"SERVER NAME=" + file_, "USER NAME=demo", "PASSWORD=" + password_}));
    }
    static void bindCase(db::Query &q, const conferencia::testing::ResultTypeCase &c) {
        q.setSqlText(c.statement);
        if (*c.dateParameter) q.bindDate("d", *db::parseIso(c.dateParameter));
    }
    std::unique_ptr<db::Database> db;
    static inline std::string file_;
    static inline std::string password_;
};

const char *typeName(OracleType t) {
    switch (t) {
        case OracleType::Varchar2: return "VARCHAR2";
        case OracleType::Date: return "DATE";
        case OracleType::Number: return "NUMBER";
    }
    return "";
}

// What the access layer gives each of Oracle's types.
db::FieldType fieldTypeOf(OracleType t) {
    switch (t) {
        case OracleType::Varchar2: return db::FieldType::Text;
        case OracleType::Date: return db::FieldType::DateTime;
        case OracleType::Number: return db::FieldType::Float;
    }
    return db::FieldType::Unknown;
}

TEST_F(ResultTypes, FetchedColumnsHaveTheStatementsTypes) {
    for (const auto &c : conferencia::testing::resultTypeCases()) {
        SCOPED_TRACE(c.name);
        db::Query q("types_test");
        bindCase(q, c);
        ASSERT_NO_THROW(q.open()) << c.statement;
        ASSERT_EQ(q.fieldCount(), c.types.size());
        ASSERT_EQ(q.recordCount(), c.rows.size());
        for (size_t k = 0; k < c.types.size(); ++k)
            EXPECT_EQ(q.field(k).dataType(), fieldTypeOf(c.types[k])) << "column " << k << " is a " << typeName(c.types[k]);
        for (size_t r = 0; r < c.rows.size(); ++r, q.next()) {
            for (size_t k = 0; k < c.types.size(); ++k) {
                const std::string &expected = c.rows[r][k];
                const db::Field &f = q.field(k);
                if (expected.empty()) {
                    EXPECT_TRUE(f.isNull()) << "row " << r << ", column " << k;
                } else if (c.types[k] == OracleType::Date) {
                    EXPECT_EQ(db::formatIso(f.asDateTime()), db::formatIso(*db::parseIso(expected)))
                        << "row " << r << ", column " << k;
                } else {
                    EXPECT_EQ(f.asString(), expected) << "row " << r << ", column " << k;
                }
            }
        }
    }
}

// Counts, per column, the kinds of cell that came.
struct KindRecorder : db::RowReceiver {
    std::vector<db::ColumnInfo> told;
    std::vector<std::vector<db::Cell::Kind>> kinds;
    void columns(const std::vector<db::ColumnInfo> &columns) override { told = columns; }
    void row(const db::ForwardRow &row) override {
        kinds.emplace_back();
        for (size_t c = 0; c < row.size(); ++c) kinds.back().push_back(row.cell(c).kind);
    }
};

TEST_F(ResultTypes, ColumnsReadForwardAreTypedBeforeTheirValuesCome) {
    for (const auto &c : conferencia::testing::resultTypeCases()) {
        SCOPED_TRACE(c.name);
        db::Query q("types_test");
        bindCase(q, c);
        KindRecorder recorder;
        ASSERT_NO_THROW(q.executeForward(recorder)) << c.statement;
        ASSERT_EQ(recorder.told.size(), c.types.size());
        ASSERT_EQ(recorder.kinds.size(), c.rows.size());
        for (size_t k = 0; k < c.types.size(); ++k) {
            EXPECT_EQ(recorder.told[k].type, c.typedByValues ? db::FieldType::Unknown : fieldTypeOf(c.types[k]))
                << "column " << k;
            for (size_t r = 0; r < c.rows.size(); ++r) {
                if (c.rows[r][k].empty() || c.types[k] == OracleType::Number) continue;  // an integer or a real
                EXPECT_EQ(recorder.kinds[r][k], c.types[k] == OracleType::Date ? db::Cell::DateTime : db::Cell::Text)
                    << "row " << r << ", column " << k;
            }
        }
    }
}

}  // namespace
