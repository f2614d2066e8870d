// Oracle's number, text and date functions as the translated statements call them.

#include <gtest/gtest.h>

#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

struct FunctionCase {
    const char *name;
    const char *expression;  // Oracle expression selected from DUAL
    const char *expected;    // as SQLite's text of the value; "<null>" for NULL
};

class FunctionTest : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(FunctionTest, GivesOraclesResult) {
    TestDatabase db;
    const Rows rows = db.query(std::string("select ") + GetParam().expression + " from dual");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], GetParam().expected) << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(
    Round, FunctionTest,
    ::testing::Values(FunctionCase{"DecimalHalfUp", "round(2.675, 2)", "2.68"},
                      FunctionCase{"ProductWithBinaryNoise", "round(50 * 0.6, 2)", "30"},
                      FunctionCase{"NegativeHalfAwayFromZero", "round(-2.5)", "-3"},
                      FunctionCase{"NoPlacesGivesInteger", "round(2.5)", "3"},
                      FunctionCase{"NegativePlaces", "round(1250, -2)", "1300"},
                      FunctionCase{"IntegerStays", "round(7, 2)", "7"},
                      FunctionCase{"SmallToZero", "round(0.004, 2)", "0"},
                      FunctionCase{"Null", "round(null, 2)", "<null>"},
                      FunctionCase{"TextNumber", "round('1.005', 2)", "1.01"},
                      FunctionCase{"Quotient", "round(100 * 60 / 100 * 0.5, 2)", "30"},
                      FunctionCase{"TruncNumber", "trunc(-2.679, 2)", "-2.67"},
                      FunctionCase{"TruncDate", "trunc(to_date('05/03/2024 13:45:10', 'DD/MM/YYYY HH24:MI:SS'))",
                                   "2024-03-05 00:00:00"}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ToChar, FunctionTest,
    ::testing::Values(FunctionCase{"LeadingZeroWithSignPlace", "to_char(1, '09')", " 01"},
                      FunctionCase{"Negative", "to_char(-1, '09')", "-01"},
                      FunctionCase{"Overflow", "to_char(100, '09')", "###"},
                      FunctionCase{"NinesPadWithBlanks", "to_char(5, '999')", "   5"},
                      FunctionCase{"NegativeNines", "to_char(-5, '999')", "  -5"},
                      FunctionCase{"ZeroShowsOneDigit", "to_char(0, '99')", "  0"},
                      FunctionCase{"GroupsAndDecimals", "to_char(1234.5, '9,999.99')", " 1,234.50"},
                      FunctionCase{"GroupInBlankArea", "to_char(12.345, '9,999.99')", "    12.35"},
                      FunctionCase{"FractionOnly", "to_char(0.5, '99.99')", "   .50"},
                      FunctionCase{"FillMode", "to_char(-1234.5, 'FM9G999D99')", "-1,234.5"},
                      FunctionCase{"FillModeKeepsZeroPlaces", "to_char(3, 'FM990.00')", "3.00"},
                      FunctionCase{"Plain", "to_char(2.5)", "2.5"},
                      FunctionCase{"PlainFraction", "to_char(-0.25)", "-.25"},
                      FunctionCase{"PlainText", "to_char('abc')", "abc"},
                      FunctionCase{"DateModel", "to_char(to_date('2024-03-05', 'YYYY-MM-DD'), 'DD/MM/YYYY HH24:MI:SS')",
                                   "05/03/2024 00:00:00"},
                      FunctionCase{"DateTwelveHour", "to_char(to_date('2024-03-05 13:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'HH:MI AM')",
                                   "01:07 PM"}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Others, FunctionTest,
    ::testing::Values(FunctionCase{"ToDateDefaultModel", "to_date('31-DEC-23')", "2023-12-31 00:00:00"},
                      FunctionCase{"ToNumber", "to_number(' 12.50 ') + 1", "13.5"},
                      FunctionCase{"ToNumberInteger", "to_number('12')", "12"},
                      FunctionCase{"ModSignOfDividend", "mod(-7, 3)", "-1"},
                      FunctionCase{"ModByZero", "mod(7, 0)", "7"},
                      FunctionCase{"ModDecimal", "mod(5.5, 2)", "1.5"},
                      FunctionCase{"Sign", "sign(-3) || sign(0) || sign(2.5)", "-101"},
                      FunctionCase{"SubstrUtf8", "substr('ação', 2, 2)", "çã"},
                      FunctionCase{"Length", "length('ação')", "4"},
                      FunctionCase{"LengthOfEmptyIsNull", "length('')", "<null>"},
                      FunctionCase{"Abs", "abs(-2)", "2"}),
    [](const auto &info) { return std::string(info.param.name); });

struct FailureCase {
    const char *name;
    const char *expression;
    const char *message;
};

class FunctionFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FunctionFailureTest, RaisesOraclesError) {
    TestDatabase db;
    try {
        db.query(std::string("select ") + GetParam().expression + " from dual");
        FAIL() << "no error for " << GetParam().expression;
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, FunctionFailureTest,
    ::testing::Values(FailureCase{"DivisionByZero", "5 / 0", "ORA-01476: divisor is equal to zero"},
                      FailureCase{"DivisionByZeroText", "5 / '0'", "ORA-01476: divisor is equal to zero"},
                      FailureCase{"ToNumberOfText", "to_number('12a')", "ORA-01722: invalid number"},
                      // NVL reads 'nulo' as a DATE in DD-MON-RR, as expr1 is one.
                      FailureCase{"ToDateNull", "nvl(to_date(null), 'nulo')",
                                  "ORA-01858: a non-numeric character was found where a numeric was expected"},
                      FailureCase{"RoundOfText", "round('x')", "ORA-01722: invalid number"},
                      FailureCase{"ToDateMonth13", "to_date('2024/13/01', 'YYYY/MM/DD')",
                                  "ORA-01843: not a valid month"},
                      FailureCase{"ToDateMismatch", "to_date('2024/12/01', 'YYYY\"x\"MM/DD')",
                                  "ORA-01861: literal does not match format string"},
                      FailureCase{"UnsupportedDateElement", "to_char(to_date('2024-01-01','YYYY-MM-DD'), 'DD FF')",
                                  "ORA-01821: date format not recognized: element \"FF\" is not supported"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::oracle::test

namespace conferencia::oracle::test {
namespace {

// Text functions read UTF-8 with the program's strict codec: bytes that are
// not UTF-8 (an overlong "/" among them) are neither letters nor merged
// into one character, and come back unchanged.
TEST(TextFunctionsOnMalformedText, KeepTheBytesAndCountEachAsOneCharacter) {
    struct Case {
        const char *name;
        std::string text;
        std::string upper;
        const char *length;
        std::string second;  // substr(t, 2, 1)
    };
    const Case cases[] = {
        {"overlong slash", "a\xC0\xAF" "b", "A\xC0\xAF" "B", "4", "\xC0"},
        {"overlong in three bytes", "a\xE0\x80\xAF", "A\xE0\x80\xAF", "4", "\xE0"},
        {"surrogate", "\xED\xA0\x80x", "\xED\xA0\x80X", "4", "\xA0"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", "4", "\x90"},
        {"well-formed", "a\xC3\xA7\xC3\xA3o\xF0\x9F\x98\x80", "A\xC3\x87\xC3\x83O\xF0\x9F\x98\x80", "5", "\xC3\xA7"},
    };
    TestDatabase db;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Rows rows = db.query("select upper(:t), length(:t), substr(:t, 2, 1) from dual", {{"t", c.text}});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], c.upper);
        EXPECT_EQ(rows[0][1], c.length);
        EXPECT_EQ(rows[0][2], c.second);
    }
}

}  // namespace
}  // namespace conferencia::oracle::test
