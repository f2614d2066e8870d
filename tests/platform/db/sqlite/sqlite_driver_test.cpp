// The embedded database's driver as the access layer sees it: typed results,
// Oracle's value rules at the binding, anonymous blocks all or nothing.

#include <gtest/gtest.h>

#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using namespace conferencia;

namespace {

class SqliteDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto &f = conferencia::testing::demoFixture();
        db = std::make_unique<db::Database>("DRIVER_TEST");
        db->setParams(db::ConnectionParams({"SERVER NAME=" + conferencia::testing::copyOfDemoDatabase("driver.db"),
                                            "USER NAME=demo", "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
    }
    std::unique_ptr<db::Database> db;
};

}  // namespace

TEST_F(SqliteDriverTest, ResultsComeBackTypedAlsoWhereSqliteLosesTheDeclaredType) {
    db::Query q("driver_test");
    q.setSql({"select data from (",
              "  select m.data from norva_fin.movimento_bancario m",
              "  union all select to_date(null) from dual",
              "  union all select max(m.data) from norva_fin.movimento_bancario m)",
              "order by 1"});
    q.open();
    EXPECT_EQ(q.fieldByName("DATA").dataType(), db::FieldType::DateTime);

    db::Query n("driver_test");
    n.setSqlText("select sum(valor) total, count(*) quantos, 'x' || 1 texto, 100/8 divisao from norva_fin.titulo_receber");
    n.open();
    EXPECT_EQ(n.fieldByName("total").dataType(), db::FieldType::Float);
    EXPECT_EQ(n.fieldByName("QUANTOS").dataType(), db::FieldType::Float);
    EXPECT_EQ(n.fieldByName("texto").asString(), "x1");
    EXPECT_EQ(n.fieldByName("divisao").asFloat(), 12.5) << "division is exact";
}

TEST_F(SqliteDriverTest, DatesBindWithoutTimeOfDayAndCompareAsDateTimes) {
    db::Query q("driver_test");
    q.setSqlText("select count(*) from dual where to_date('2024-03-05 10:00:00', 'YYYY-MM-DD HH24:MI:SS') > :d");
    q.bindDate("d", db::toDateTime(2024, 3, 5, 23, 0, 0));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1) << "a date parameter carries no time of day";
    q.close();
    q.bindDateTime("d", db::toDateTime(2024, 3, 5, 23, 0, 0));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0) << "a date-time parameter keeps it";
}

TEST_F(SqliteDriverTest, AnEmptyTextIsNullLiteralOrBound) {
    db::Query q("driver_test");
    q.setSqlText("select nvl(:t, 'null') a, nvl('', 'null') b from dual");
    q.bindText("t", "");
    q.open();
    EXPECT_EQ(q.fieldByName("a").asString(), "null");
    EXPECT_EQ(q.fieldByName("b").asString(), "null");
}

TEST_F(SqliteDriverTest, AFailingBlockChangesNothing) {
    db::Query q("driver_test");
    q.setSqlText("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(5); DELETE NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1; "
                 "NORVA.NAO_EXISTE; END;");
    EXPECT_THROW(q.execSql(), db::DbError);
    db::Query c("driver_test");
    c.setSqlText("select count(*) from norva_fis.empresa where codigo_empresa = 1");
    c.open();
    EXPECT_EQ(c.field(0).asInteger(), 1);
}

TEST_F(SqliteDriverTest, StatementsAfterTheFirstAreRefused) {
    db::Query q("driver_test");
    q.setSqlText("select 1 from dual; delete norva_fis.empresa");
    EXPECT_THROW(q.open(), db::DbError);
    q.setSqlText("select 1 from dual; -- a comment\n/* and another */");
    EXPECT_NO_THROW(q.open());
}

TEST_F(SqliteDriverTest, ErrorsReadLikeTheServers) {
    struct Case {
        const char *sql;
        const char *message;
    } cases[] = {
        {"select * from norva_fin.nao_existe", "ORA-00942: table or view does not exist"},
        {"select nao_existe from dual", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        {"select 1/0 from dual", "ORA-01476: divisor is equal to zero"},
    };
    for (const auto &c : cases) {
        db::Query q("driver_test");
        q.setSqlText(c.sql);
        try {
            q.open();
            ADD_FAILURE() << c.sql;
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.message(), c.message) << c.sql;
            EXPECT_NE(std::string(e.what()).find(c.sql), std::string::npos) << "the statement is the context";
        }
    }
}

TEST_F(SqliteDriverTest, DmlReportsTheRowsItTouched) {
    db::Query q("driver_test");
    q.setSqlText("update norva_fis.empresa set razao_social = razao_social where codigo_empresa in (1, 2)");
    EXPECT_FALSE(q.execute());
    EXPECT_EQ(q.rowsAffected(), 2);
}
