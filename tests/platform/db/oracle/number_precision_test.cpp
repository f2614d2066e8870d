// NUMBER's 38 digits on the connection the product opens: literals, sums and
// differences give Oracle's exact answer, printed in full, or are refused
// when the embedded database cannot carry the value (a 64-bit integer, or a
// double of up to 15 significant digits) -- never a rounded one.
// Expectations come from Oracle Database SQL Language Reference: "NUMBER Data
// Type" (up to 38 significant digits), "Numeric Literals" (up to 38 digits
// of precision), "Arithmetic Operators" and "SUM".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "product_connection_test.h"

using namespace conferencia;

namespace {

// The starts of the two refusals.
const std::string kResultRefused = "resultado ";
const std::string kLiteralRefused = "não é possível traduzir a instrução: literal numérico ";
const std::string kFarApartRefused = "resultado da soma ";
const std::string kTextRefused = "número '";

class NumberPrecisionTest : public conferencia::testing::ProductConnectionTest {
protected:
    NumberPrecisionTest() : ProductConnectionTest("precision.db") {}

    struct Case {
        std::string sql;
        std::string expected;  // Oracle's answer, or the start of a refusal
    };
    static void expectOutcomes(const std::vector<Case> &cases) {
        for (const Case &c : cases) {
            const std::string got = valueOrErrorOf(c.sql);
            const std::string expected = c.expected;
            const bool refusal = expected == kResultRefused || expected == kLiteralRefused ||
                                 expected == kFarApartRefused || expected == kTextRefused;
            if (refusal) {
                EXPECT_EQ(got.substr(0, expected.size()), expected) << c.sql;
                EXPECT_NE(got.find("não suportado pelo banco embutido"), std::string::npos) << c.sql << ": " << got;
            } else {
                EXPECT_EQ(got, expected) << c.sql;
            }
        }
    }
};


// Three NUMBER(15,2) amounts (as the titles' VALOR) whose sum passes 15 digits.
const std::string kAmounts =
    "(select 9999999999999.99 v from dual union all select 0.01 from dual union all select 0.01 from dual)";

// "Arithmetic Operators", "NUMBER Data Type": the exact sum or difference.
TEST_F(NumberPrecisionTest, SumsAndDifferencesAreExactOrRefused) {
    expectOutcomes({
        {"select 9999999999999.99 + 0.01 from dual", "10000000000000"},
        {"select to_char(9999999999999.99 + 0.01) from dual", "10000000000000"},
        {"select 12345678901234567 + 1 from dual", "12345678901234568"},
        {"select to_char(12345678901234567 + 1) from dual", "12345678901234568"},
        // A double operand no longer rounds the 17 digits to 15.
        {"select 12345678901234567 + 0.0 from dual", "12345678901234567"},
        {"select 12345678901234567 - 0.5 - 0.5 from dual", kResultRefused},
        {"select 1000000000000000 - 0.5 + 0.5 from dual", kResultRefused},
        {"select 9223372036854775807 - 9223372036854775806 from dual", "1"},
        {"select 1234567890123.45 - 1234567890123.4 from dual", "0.05"},
        // Oracle: 10000000000000.01, 999999999999999.5, 9223372036854775808.
        {"select 9999999999999.99 + 0.01 + 0.01 from dual", kResultRefused},
        {"select 999999999999999 + 0.5 from dual", kResultRefused},
        {"select 9223372036854775807 + 1 from dual", kResultRefused},
        {"select -9223372036854775807 - 2 from dual", kResultRefused},
        // Oracle: 100000000000000000000.00000000000000001, its 38 digits.
        {"select 1e20 + 1e-17 from dual", kFarApartRefused},
        // A text read as a number ("Implicit Data Conversion", "TO_NUMBER").
        {"select '12345678901234567' + 1 from dual", "12345678901234568"},
        {"select to_number('-12345678901234567') from dual", "-12345678901234567"},
        {"select '1234567890123456.7' + 0 from dual", kTextRefused},
        {"select to_number('1234567890123456.7') from dual", kTextRefused},
        {"select '0.10' + 0.2 from dual", "0.3"},
        // Beyond 64 bits with few digits: the double carries it whole.
        {"select case when 9000000000000000000 + 1000000000000000000 = 1e19 then 'T' else 'F' end from dual", "T"},
        {"select case when 1e25 + 1e25 = 2e25 then 'T' else 'F' end from dual", "T"},
        {"select case when 1.5e-25 + 2.25e-25 = 3.75e-25 then 'T' else 'F' end from dual", "T"},
        {"select case when 1e-20 - 1.2345678901234e-22 = 9.87654321098766e-21 then 'T' else 'F' end from dual", "T"},
        // Oracle: 10000000000000000000000001.
        {"select 1e25 + 1 from dual", kResultRefused},
    });
}

// "SUM": the exact total, an integer past 15 digits when it is whole.
TEST_F(NumberPrecisionTest, SumOfAmountsIsExactOrRefused) {
    expectOutcomes({
        {"select sum(v) from " + kAmounts, kResultRefused},
        {"select sum(v) from " + kAmounts + " where v < 1", "0.02"},
        {"select sum(v) from (select 999999999999999 v from dual union all select 0.5 from dual"
         " union all select 0.5 from dual)",
         "1000000000000000"},
        {"select sum(v) from (select 9223372036854775807 v from dual union all select 1 from dual"
         " union all select -2 from dual)",
         "9223372036854775806"},
        {"select sum(v) from (select 9223372036854775807 v from dual union all select 1 from dual)", kResultRefused},
        {"select to_char(sum(v)) from (select 1234567890123.45 v from dual union all select 0.55 from dual)",
         "1234567890124"},
    });
}

// "Numeric Literals": up to 38 digits. Past what the embedded database
// carries the statement is refused with the literal's place.
TEST_F(NumberPrecisionTest, LiteralsKeepTheirDigitsOrAreRefused) {
    expectOutcomes({
        {"select 12345678901234567 from dual", "12345678901234567"},
        {"select 1234567890123456789.000 - 1 from dual", "1234567890123456788"},
        {"select 1.50000000000000000000 from dual", "1.5"},
        {"select 123456789012345e3 - 1 from dual", "123456789012344999"},
        {"select 12345678901234567890 + 1 from dual", kLiteralRefused},
        {"select 9223372036854775807 from dual", "9223372036854775807"},
        {"select 9223372036854775808 from dual", kLiteralRefused},
        {"select 0.1234567890123456 from dual", kLiteralRefused},
        {"select 10000000000000.01 from dual", kLiteralRefused},
    });
    const std::string refusal = valueOrErrorOf("select 1 +\n  12345678901234567890 from dual");
    EXPECT_NE(refusal.find("não suportado"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("linha 2, coluna 3"), std::string::npos) << refusal;
}

// Binds, whose type only the value tells, add the same way ("Arithmetic
// Operators").
TEST_F(NumberPrecisionTest, BindsAddExactlyOrAreRefused) {
    const auto withBinds = [](const std::string &sql, const db::ParamValue &a, const db::ParamValue &b) {
        db::Query q(kConnection);
        q.setSqlText(sql);
        q.bind("a", a);
        q.bind("b", b);
        try {
            q.open();
            return q.field(0).asString();
        } catch (const db::DbError &e) {
            return e.message();
        }
    };
    using db::ParamValue;
    EXPECT_EQ(withBinds("select :a + :b from dual", ParamValue::ofInteger(12345678901234567), ParamValue::ofFloat(1)),
              "12345678901234568");
    // Oracle: 12345678901234566.5; the text is read whole, not as a double.
    EXPECT_EQ(withBinds("select :a - :b from dual", ParamValue::ofText("12345678901234567"), ParamValue::ofFloat(0.5))
                  .rfind(kResultRefused + "12345678901234566.5 não suportado pelo banco embutido", 0),
              0u);
    EXPECT_EQ(withBinds("select :a - :b from dual", ParamValue::ofText("12345678901234567"), ParamValue::ofInteger(7)),
              "12345678901234560");
    EXPECT_EQ(withBinds("select :a - :b from dual", ParamValue::ofFloat(9999999999999.99), ParamValue::ofFloat(-0.02))
                  .rfind(kResultRefused + "10000000000000.01 não suportado pelo banco embutido", 0),
              0u);
}

// Comparisons, DISTINCT, MAX and ORDER BY see the exact values: 17-digit
// neighbours stay apart, where two doubles would be one.
TEST_F(NumberPrecisionTest, ExactValuesCompareAndSortApart) {
    const std::string neighbours =
        "(select 12345678901234567 + 0.0 v from dual union all select 12345678901234568 from dual)";
    expectOutcomes({
        {"select case when 12345678901234567 + 0.0 = 12345678901234568 then 'T' else 'F' end from dual", "F"},
        {"select count(distinct v) from " + neighbours, "2"},
        {"select min(v) from " + neighbours, "12345678901234567"},
        {"select v from " + neighbours + " order by v desc", "12345678901234568"},
        {"select count(*) from " + neighbours + " a, " + neighbours + " b where a.v = b.v", "2"},
    });
}

}  // namespace
