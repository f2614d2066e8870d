// The embedded database's driver as the access layer sees it: typed results,
// Oracle's value rules at the binding, anonymous blocks all or nothing.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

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

namespace {

// The DbError a statement gives, or a failure when it runs.
db::DbError errorOf(const std::string &sql, const std::function<void(db::Query &)> &bind = {}) {
    db::Query q("driver_test");
    q.setSqlText(sql);
    if (bind) bind(q);
    try {
        q.execute();
    } catch (const db::DbError &e) {
        return e;
    }
    ADD_FAILURE() << "no error for " << sql;
    return db::DbError(db::ErrorCategory::Usage, 0, "none");
}

long long scalarOf(const std::string &sql) {
    db::Query q("driver_test");
    q.setSqlText(sql);
    q.open();
    return q.field(0).asInteger();
}

}  // namespace

TEST_F(SqliteDriverTest, ANulByteNeverCutsAStatementShort) {
    using namespace std::string_literals;
    const long long customers = scalarOf("select count(*) from norva_fin.cliente");
    ASSERT_GT(customers, 0);
    const struct {
        std::string sql;
        const char *position;
    } cases[] = {
        {"delete from norva_fin.cliente /* \0 */ where codigo_cliente = -12345"s, "linha 1, coluna 34"},
        {"update norva_fin.cliente set uf = 'XX' /* \0 */ where codigo_cliente = -12345"s, "linha 1, coluna 43"},
        {"select count(*) from norva_fin.cliente /*\0*/ where 1 = 0"s, "linha 1, coluna 42"},
        {"BEGIN\ndelete norva_fin.cliente -- \0\n where codigo_cliente = -12345;\nEND;"s, "linha 2, coluna 29"},
    };
    for (const auto &c : cases) {
        const db::DbError e = errorOf(c.sql);
        EXPECT_EQ(e.category(), db::ErrorCategory::Translation) << e.what();
        EXPECT_NE(e.message().find("caractere NUL"), std::string::npos) << e.message();
        EXPECT_NE(e.message().find(c.position), std::string::npos) << e.message();
        EXPECT_EQ(std::string(e.what()).find('\0'), std::string::npos) << "the context shows the NUL as \\x00";
    }
    EXPECT_EQ(scalarOf("select count(*) from norva_fin.cliente"), customers);
    EXPECT_EQ(scalarOf("select count(*) from norva_fin.cliente where uf = 'XX'"), 0);
}

TEST_F(SqliteDriverTest, ADanglingSetOperatorIsAClearError) {
    const db::DbError e = errorOf("select 1 x from dual union all");
    EXPECT_EQ(e.category(), db::ErrorCategory::Translation);
    EXPECT_NE(e.message().find("operador de conjunto sem consulta depois dele na linha 1, coluna 22"), std::string::npos)
        << e.message();
}

TEST_F(SqliteDriverTest, NestingBeyondTheEnginesParserSaysSoPlainly) {
    // Deeper than the engine's parser takes, not deeper than the translation allows.
    const std::string brackets = "select " + std::string(150, '(') + "1" + std::string(150, ')') + " x from dual";
    const db::DbError e = errorOf(brackets);
    EXPECT_EQ(e.category(), db::ErrorCategory::Translation) << e.what();
    EXPECT_NE(e.message().find("mais níveis do que o banco embutido aceita"), std::string::npos) << e.message();
    EXPECT_EQ(e.message().find("ORA-00600"), std::string::npos) << e.message();
}

TEST_F(SqliteDriverTest, NestedDecodesRunAndKeepTheirValue) {
    // Each level maps k to k + 1: the sixteenth gives 17.
    std::string value = "1";
    for (int k = 1; k <= 16; ++k)
        value = "decode(" + value + ", " + std::to_string(k) + ", " + std::to_string(k + 1) + ", 0)";
    EXPECT_EQ(scalarOf("select " + value + " x from dual"), 17);
}

TEST_F(SqliteDriverTest, NumbersBeyondOraclesRangeAreNumericOverflow) {
    const struct {
        const char *sql;
        double bound;
    } cases[] = {
        {"select 1e309 x from dual", 0},
        {"select mod(1e309, 2) x from dual", 0},
        {"select 1e125 * 100 x from dual", 0},
        {"select sum(valor) * 1e300 x from norva_fin.titulo_receber", 0},
        {"select :n x from dual", std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : cases) {
        const db::DbError e = errorOf(c.sql, [&](db::Query &q) {
            if (q.hasParam("n")) q.bindFloat("n", c.bound);
        });
        EXPECT_EQ(e.category(), db::ErrorCategory::Server) << c.sql;
        EXPECT_EQ(e.message(), "ORA-01426: numeric overflow") << c.sql;
    }
}

TEST_F(SqliteDriverTest, HugeRoundingPlacesAnswerAtOnce) {
    db::Query q("driver_test");
    q.setSqlText("select round(1.5, 2147483647) a, trunc(2.5, 2147483000) b from dual");
    q.open();
    EXPECT_EQ(q.fieldByName("a").asFloat(), 1.5);
    EXPECT_EQ(q.fieldByName("b").asFloat(), 2.5);
}

TEST_F(SqliteDriverTest, ATextFieldIsANumberOnlyWhenAllOfItIs) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        bool number;
    } cases[] = {{"12.5", true}, {"12\0x"s, false}, {"7\0"s, false}, {"inf", false}, {"1e999", false}, {"x", false}};
    for (const auto &c : cases) {
        db::Query q("driver_test");
        q.setSqlText("select :t a from dual");
        q.bindText("t", c.text);
        q.open();
        if (c.number) EXPECT_EQ(q.field(0).asFloat(), 12.5);
        else EXPECT_THROW(q.field(0).asFloat(), db::DbError) << q.field(0).asString();
    }
}

TEST_F(SqliteDriverTest, ADoubleQuotedNameIsAnIdentifierNeverAText) {
    const db::DbError e = errorOf("select \"nao_existe\" x from dual");
    EXPECT_EQ(e.code(), 904) << e.what();
    EXPECT_EQ(scalarOf("select \"X\" from (select 7 x from dual)"), 7) << "a quoted name still finds its column";
}
