// NUMBER is exact decimal in Oracle: sums, differences, products,
// comparisons, MOD, SUM and AVG of values with up to 15 significant digits
// give the decimal answer, never the binary one. Each case is a statement and
// Oracle's documented answer (numbers written through TO_CHAR as Oracle
// writes them, or a comparison's outcome).

#include <gtest/gtest.h>

#include <cmath>

#include "platform/db/db_error.h"
#include "platform/db/oracle/decimal_arithmetic.h"
#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

struct DecimalCase {
    const char *name;
    const char *statement;  // Oracle SQL
    const char *expected;   // first column of the first row, or the start of Oracle's error
};

// VALOR is a NUMBER(15,2) column: 10010 titles of one cent, and three of
// 0.1, 0.2 and 0.4 (SEQUENCIAL_TITULO_RECEBER 1 to 3).
void createTitles(TestDatabase &db) {
    db.exec("CREATE TABLE NORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER NUMBER NOT NULL, VALOR NUMBER(15,2))");
    db.exec("INSERT INTO NORVA_FIN__TITULO_RECEBER VALUES (1, 0.1), (2, 0.2), (3, 0.4)");
    db.exec("CREATE TABLE NORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR NUMBER, VALOR NUMBER(15,2))");
    db.exec("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 10010)"
            " INSERT INTO NORVA_FIN__TITULO_PAGAR SELECT k, 0.01 FROM n");
}

std::string outcome(const DecimalCase &c, const std::map<std::string, Value> &params = {}) {
    TestDatabase db;
    createTitles(db);
    try {
        const Rows rows = db.query(c.statement, params);
        if (rows.empty() || rows[0].empty()) return "<no row>";
        return rows[0][0];
    } catch (const std::runtime_error &e) {
        return e.what();
    }
}

class DecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTest, GivesOraclesDecimalAnswer) {
    const DecimalCase &c = GetParam();
    const std::string got = outcome(c);
    const std::string expected = c.expected;
    if (expected.rfind("ORA-", 0) == 0) EXPECT_EQ(got.substr(0, expected.size()), expected) << c.statement;
    else EXPECT_EQ(got, expected) << c.statement;
}

std::string caseName(const ::testing::TestParamInfo<DecimalCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, DecimalTest,
    ::testing::Values(
        DecimalCase{"SumEqualsLiteral", "select case when 0.1 + 0.2 = 0.3 then 'T' else 'F' end from dual", "T"},
        DecimalCase{"SumText", "select to_char(0.1 + 0.2) from dual", ".3"},
        DecimalCase{"DifferenceText", "select to_char(100.10 - 100) from dual", ".1"},
        DecimalCase{"DifferenceEqualsLiteral", "select case when 100.10 - 100 = 0.1 then 'T' else 'F' end from dual", "T"},
        DecimalCase{"CancellingDifference", "select to_char(123456789012.345 - 123456789012.3) from dual", ".045"},
        DecimalCase{"LongChain", "select to_char(0.1 + 0.2 + 0.3 - 0.6) from dual", "0"},
        DecimalCase{"ProductText", "select to_char(1.1 * 1.1) from dual", "1.21"},
        DecimalCase{"ProductEqualsLiteral", "select case when 3 * 1.1 = 3.3 then 'T' else 'F' end from dual", "T"},
        DecimalCase{"ProductBeforeSum", "select to_char(0.1 + 0.2 * 3) from dual", ".7"},
        DecimalCase{"UnaryMinusInProduct", "select to_char(-0.1 * 3 + 0.3) from dual", "0"},
        DecimalCase{"ModOfProduct", "select mod(4.35 * 100, 1) from dual", "0"},
        DecimalCase{"ModKeepsDecimals", "select to_char(mod(100.10, 1)) from dual", ".1"},
        DecimalCase{"ThirdTimesThree", "select to_char(1/3*3) from dual", "1"},
        DecimalCase{"QuotientEqualsLiteral", "select case when 0.3 / 0.1 = 3 then 'T' else 'F' end from dual", "T"},
        DecimalCase{"QuotientText", "select to_char(10 / 4) from dual", "2.5"},
        DecimalCase{"FifteenDigitsPlusOne", "select to_char(999999999999999 + 1) from dual", "1000000000000000"},
        DecimalCase{"FifteenDigitsWithCents", "select to_char(1234567890123.45 + 0.01) from dual", "1234567890123.46"},
        DecimalCase{"NegativeZeroSum", "select to_char(-0.5 + 0.5) from dual", "0"},
        DecimalCase{"NegativeZeroProduct", "select to_char(0 * -1.5) from dual", "0"},
        DecimalCase{"RoundOfProduct", "select to_char(round(1.15 * 3, 1)) from dual", "3.5"},
        DecimalCase{"TruncOfProduct", "select trunc(0.29 * 100) from dual", "29"},
        // Integers stay integers (the engine writes a double as "2.0").
        DecimalCase{"CountPlusOne", "select count(*) + 1 from dual", "2"},
        DecimalCase{"RownumTimesTwo", "select rownum * 2 from dual", "2"},
        DecimalCase{"DivisionByZero", "select 1 / (0.1 + 0.2 - 0.3) from dual", "ORA-01476"},
        DecimalCase{"TextInProduct", "select 'abc' * 2 from dual", "ORA-01722"},
        DecimalCase{"NumericTextInProduct", "select to_char('0.1' * 3) from dual", ".3"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Columns, DecimalTest,
    ::testing::Values(
        DecimalCase{"SumOfCents", "select to_char(sum(valor)) from norva_fin.titulo_pagar", "100.1"},
        DecimalCase{"SumOfCentsEqualsLiteral",
                    "select case when sum(valor) = 100.1 then 'T' else 'F' end from norva_fin.titulo_pagar", "T"},
        DecimalCase{"SumOfIntegersIsInteger", "select sum(sequencial_titulo_receber) from norva_fin.titulo_receber", "6"},
        DecimalCase{"SumOfNothing", "select sum(valor) from norva_fin.titulo_receber where 1 = 0", "<null>"},
        DecimalCase{"SumDistinct", "select to_char(sum(distinct valor)) from norva_fin.titulo_pagar", ".01"},
        DecimalCase{"Avg", "select to_char(avg(valor)) from norva_fin.titulo_receber where valor < 0.3", ".15"},
        DecimalCase{"AvgEqualsLiteral",
                    "select case when avg(valor) = 0.01 then 'T' else 'F' end from norva_fin.titulo_pagar", "T"},
        DecimalCase{"RunningSum",
                    "select to_char(s) from (select sequencial_titulo_receber k, sum(valor) over (order by"
                    " sequencial_titulo_receber) s from norva_fin.titulo_receber) where k = 2",
                    ".3"},
        DecimalCase{"ComparisonInWhere",
                    "select count(*) from norva_fin.titulo_receber where valor * 3 = 0.3 or valor + 0.1 = 0.3", "2"},
        DecimalCase{"SumOfColumnsEqualsLiteral",
                    "select count(*) from norva_fin.titulo_receber a, norva_fin.titulo_receber b"
                    " where a.valor + b.valor = 0.3",
                    "2"},
        DecimalCase{"ColumnMinusColumn",
                    "select to_char(b.valor - a.valor - a.valor) from norva_fin.titulo_receber a,"
                    " norva_fin.titulo_receber b where a.sequencial_titulo_receber = 1 and b.sequencial_titulo_receber = 2",
                    "0"}),
    caseName);

TEST(DecimalBinds, BindsOfUnknownTypeAddInDecimal) {
    EXPECT_EQ(outcome({"", "select to_char(:a + :b) from dual", ""}, {{"a", 0.1}, {"b", 0.2}}), ".3");
    EXPECT_EQ(outcome({"", "select to_char(:a - :b) from dual", ""}, {{"a", 100.1}, {"b", 100LL}}), ".1");
    EXPECT_EQ(outcome({"", "select to_char(:a * 3) from dual", ""}, {{"a", std::string("0.1")}}), ".3");
}

TEST(DecimalWrites, NumberColumnsReadBackTheDecimal) {
    TestDatabase db;
    db.exec("CREATE TABLE NORVA_FIN__W (K NUMBER NOT NULL, N NUMBER(15,2))");
    db.query("insert into norva_fin.w (k, n) values (1, 0.1 + 0.2)");
    db.query("update norva_fin.w set n = n * 3 where k = 1");
    EXPECT_EQ(db.query("select to_char(n) from norva_fin.w where n = 0.9")[0][0], ".9");
}

TEST(DecimalRounding, TakesFifteenDigitsOfTheLargerOperand) {
    EXPECT_EQ(decimalDifference(100.10, 100), 0.1);
    EXPECT_EQ(decimalSum(0.1, 0.2), 0.3);
    EXPECT_EQ(decimalProduct(4.35, 100), 435);
    EXPECT_EQ(decimalQuotient(0.3, 0.1), 3);
    EXPECT_EQ(decimalQuotient(1, 3), 1.0 / 3);  // kept whole, so 1/3*3 is 1
    EXPECT_FALSE(std::signbit(decimalSum(-0.5, 0.5)));
    EXPECT_EQ(decimalRounded(1e-30 + 1e-45), 1e-30);
    EXPECT_EQ(decimalRounded(1.5e40 + 1e20), 1.5e40);
}

TEST(DecimalRounding, AccumulatorAddsExactly) {
    DecimalAccumulator sum{};
    for (int i = 0; i < 1000; ++i) sum.add(0.1);
    sum.add(std::int64_t{5});
    EXPECT_EQ(sum.value(), 105);
    sum.add(0.1, -1);
    EXPECT_EQ(sum.value(), 104.9);
    std::int64_t whole = 0;
    EXPECT_FALSE(sum.integral(whole));

    DecimalAccumulator integers{};
    integers.add(std::int64_t{INT64_MAX});
    integers.add(std::int64_t{-1});
    ASSERT_TRUE(integers.integral(whole));
    EXPECT_EQ(whole, INT64_MAX - 1);

    // Magnitudes apart, and past the 128-bit integer: the compensated sum.
    DecimalAccumulator wide{};
    wide.add(1e-20);
    wide.add(1e30);
    wide.add(-1e30);
    EXPECT_EQ(wide.value(), 1e-20);
    DecimalAccumulator huge{};
    huge.add(1e300);
    huge.add(1e300);
    EXPECT_EQ(huge.value(), 2e300);
}

}  // namespace
}  // namespace conferencia::oracle::test
