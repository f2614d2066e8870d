#include <gtest/gtest.h>

#include "fake_driver.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using namespace conferencia::db;
using conferencia::db::testing::FakeDriver;

namespace {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_shared<FakeDriver>("FAKE");
        registerDriver(driver);
        db = std::make_unique<Database>("Data_Base", "FAKE");
    }
    std::shared_ptr<FakeDriver> driver;
    std::unique_ptr<Database> db;
};

}  // namespace

TEST_F(QueryTest, OneParameterEntryPerPlaceAndBindingANameBindsEveryPlace) {
    Query q;
    q.setSql({"select :DATA_BASE, :x", "from t where d = :data_base and e = :Data_Base"});
    ASSERT_EQ(q.paramCount(), 4u);
    q.bindDate("data_base", 45000);
    q.bindText("X", "abc");
    for (size_t i = 0; i < q.paramCount(); ++i) EXPECT_TRUE(q.param(i).isBound()) << i;
    EXPECT_EQ(q.param(3).dataType(), FieldType::Date);

    q.open();
    const auto &sent = driver->server->params.back();
    ASSERT_EQ(sent.size(), 2u) << "one value per distinct name";
    EXPECT_EQ(sent[0].first, "data_base");
    EXPECT_EQ(sent[0].second.number, 45000);
    EXPECT_EQ(driver->server->statements.back(), "select :DATA_BASE, :x\nfrom t where d = :data_base and e = :Data_Base")
        << "lines are sent joined with line breaks";
}

TEST_F(QueryTest, EditingTheStatementClosesItAndKeepsValuesOfRemainingNames) {
    Query q;
    q.setSql({"select :a, :b from t"});
    q.bindFloat("a", 7);
    q.bindFloat("b", 8);
    q.open();
    ASSERT_TRUE(q.active());
    q.addSqlLine("/* Clausula ORDER BY */");
    EXPECT_FALSE(q.active());
    q.setSql({"select :A, :c from t"});
    ASSERT_EQ(q.paramCount(), 2u);
    EXPECT_TRUE(q.param(0).isBound());
    EXPECT_EQ(q.param(0).value().number, 7);
    EXPECT_FALSE(q.param(1).isBound());
    try {
        q.open();
        ADD_FAILURE() << "an unbound parameter must fail";
    } catch (const DbError &e) {
        EXPECT_NE(std::string(e.what()).find("'c'"), std::string::npos) << e.what();
    }
    EXPECT_THROW(q.bindFloat("zz", 1), DbError) << "a name the statement lacks";
}

TEST_F(QueryTest, FieldsByNameWithoutRegardToCaseAndByPosition) {
    Query q;
    q.setSqlText("select a, b from t");
    int afterOpen = 0;
    q.afterOpen = [&](Query &opened) {
        ++afterOpen;
        opened.fieldByName("B").setDisplayFormat(",0.00");
    };
    q.open();
    EXPECT_EQ(afterOpen, 1);
    EXPECT_EQ(q.recordCount(), 3u);
    EXPECT_EQ(q.fieldByName("a").asInteger(), 1);
    EXPECT_EQ(q.field(1).asFloat(), 10);
    EXPECT_EQ(q.field(1).displayFormat(), ",0.00");
    double sum = 0;
    for (q.first(); !q.eof(); q.next()) sum += q.fieldByName("b").asFloat();
    EXPECT_EQ(sum, 60);
    EXPECT_THROW(q.fieldByName("missing"), DbError);
    EXPECT_THROW(q.fieldByName("a").asString(), DbError) << "no current record past the end";
    q.close();
    q.open();
    EXPECT_EQ(q.field(1).displayFormat(), ",0.00") << "the after-open handler ran again";
    EXPECT_EQ(afterOpen, 2);
}

TEST_F(QueryTest, ServerErrorsCarryTheStatementAndParameterNamesNotValues) {
    driver->server->failOn = "missing";
    Query q;
    q.setSqlText("select x from missing where p = :secret_value");
    q.bindText("secret_value", "hunter2");
    try {
        q.open();
        ADD_FAILURE();
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 942);
        EXPECT_EQ(e.message(), "ORA-00942: table or view does not exist");
        const std::string full = e.what();
        EXPECT_NE(full.find("select x from missing"), std::string::npos);
        EXPECT_NE(full.find(":secret_value"), std::string::npos);
        EXPECT_EQ(full.find("hunter2"), std::string::npos);
    }
    EXPECT_FALSE(q.active());
}

TEST(StatementContext, RolePasswordsNeverReachAnErrorText) {
    const std::string text =
        describeStatementForContext("SET ROLE NORVA_USER IDENTIFIED BY \"s3cr;e't\"", {});
    EXPECT_EQ(text.find("s3cr"), std::string::npos) << text;
    EXPECT_NE(text.find("SET ROLE NORVA_USER IDENTIFIED BY"), std::string::npos);
}

TEST(NumberText, ShortestTextWithPointAndNoGrouping) {
    struct Case {
        double value;
        const char *text;
    } cases[] = {{1, "1"}, {-0.0, "0"}, {1234567.5, "1234567.5"}, {0.1, "0.1"}, {100.0 / 3, "33.3333333333333"}, {76652.04999999999, "76652.05"},
                 {1e20, "1e+20"}, {-2.25, "-2.25"},
                 // Past 15 digits and below 2^53, written out at 15 significant digits.
                 {3760144705130000.0, "3760144705130000"}, {-1e15, "-1000000000000000"},
                 {3760144705130004.5, "3760144705130000"}, {9007199254740992.0, "9.00719925474099e+15"}};
    for (const auto &c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}
