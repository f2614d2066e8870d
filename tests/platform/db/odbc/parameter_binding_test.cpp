// What each kind of value becomes at the ODBC binding, per server.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/db/db_error.h"
#include "platform/db/odbc/parameter_binding.h"

using namespace conferencia::db;
using conferencia::db::odbc::Dialect;

namespace {

std::string textOf(const odbc::ParameterBinding &b) {
    return std::string(reinterpret_cast<const char *>(b.bytes.data()), static_cast<size_t>(b.indicator));
}

struct TypeCase {
    const char *label;
    ParamValue value;
    Dialect dialect;
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
};

const TypeCase kTypeCases[] = {
    {"oracle text is wide, server type VARCHAR", ParamValue::ofText("Paraná"), Dialect::Oracle, SQL_C_WCHAR, SQL_VARCHAR},
    {"oracle number is an exact numeric structure", ParamValue::ofFloat(0.1), Dialect::Oracle, SQL_C_NUMERIC, SQL_NUMERIC},
    {"oracle integer is a numeric structure", ParamValue::ofInteger(7), Dialect::Oracle, SQL_C_NUMERIC, SQL_NUMERIC},
    {"oracle number beyond 38 digits is a double", ParamValue::ofFloat(1e300), Dialect::Oracle, SQL_C_DOUBLE, SQL_DOUBLE},
    {"oracle date is a timestamp", ParamValue::ofDate(toDateTime(2024, 3, 5, 10, 0, 0)), Dialect::Oracle,
     SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
    {"oracle date-time is a timestamp", ParamValue::ofDateTime(toDateTime(2024, 3, 5, 10, 0, 0)), Dialect::Oracle,
     SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
    {"oracle null number keeps its SQL type", ParamValue::null(FieldType::Float), Dialect::Oracle, SQL_C_CHAR, SQL_DECIMAL},
    {"oracle null date keeps its SQL type", ParamValue::null(FieldType::Date), Dialect::Oracle, SQL_C_TYPE_TIMESTAMP,
     SQL_TYPE_TIMESTAMP},
    {"other server number is exact decimal text", ParamValue::ofFloat(2.5), Dialect::Other, SQL_C_CHAR, SQL_DECIMAL},
    {"other server text is wide", ParamValue::ofText("x"), Dialect::Other, SQL_C_WCHAR, SQL_VARCHAR},
    {"sqlite text is utf-8", ParamValue::ofText("Paraná"), Dialect::Sqlite, SQL_C_CHAR, SQL_VARCHAR},
    {"sqlite number is a double", ParamValue::ofFloat(0.1), Dialect::Sqlite, SQL_C_DOUBLE, SQL_DOUBLE},
    {"sqlite integer", ParamValue::ofInteger(7), Dialect::Sqlite, SQL_C_SBIGINT, SQL_BIGINT},
    {"sqlite date is the stored text form", ParamValue::ofDate(toDateTime(2024, 3, 5)), Dialect::Sqlite, SQL_C_CHAR,
     SQL_VARCHAR},
};

class BindingTypes : public ::testing::TestWithParam<TypeCase> {};

}  // namespace

TEST_P(BindingTypes, FollowTheServer) {
    const auto &c = GetParam();
    const auto b = odbc::bindingFor(c.value, c.dialect);
    EXPECT_EQ(b.cType, c.cType) << c.label;
    EXPECT_EQ(b.sqlType, c.sqlType) << c.label;
    EXPECT_EQ(b.indicator == SQL_NULL_DATA, c.value.isNull) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Values, BindingTypes, ::testing::ValuesIn(kTypeCases),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(ParameterBinding, NumbersTravelAsTheShortestExactDecimal) {
    struct {
        double value;
        const char *text;
        SQLSMALLINT scale;
    } cases[] = {{0.1, "0.1", 1},         {-12.5, "-12.5", 1},  {100, "100", 0},          {1234567.89, "1234567.89", 2},
                 {0.3, "0.3", 1},         {1e20, "100000000000000000000", 0}, {-0.0, "0", 0}, {76652.05, "76652.05", 2}};
    for (const auto &c : cases) {
        const auto b = odbc::bindingFor(ParamValue::ofFloat(c.value), Dialect::Other);
        EXPECT_EQ(textOf(b), c.text) << c.value;
        EXPECT_EQ(b.decimalDigits, c.scale) << c.value;
        EXPECT_EQ(b.columnSize, 38u);
    }
    EXPECT_THROW(odbc::exactDecimalText(std::numeric_limits<double>::infinity()), DbError);
}

namespace {

// The numeric structure's 128-bit magnitude, read back.
unsigned long long magnitudeOf(const SQL_NUMERIC_STRUCT &n) {
    unsigned long long v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | n.val[i];
    for (int i = 8; i < 16; ++i) EXPECT_EQ(n.val[i], 0) << "beyond 64 bits";
    return v;
}

}  // namespace

TEST(ParameterBinding, OracleNumbersAreExactNumericStructures) {
    struct {
        ParamValue value;
        unsigned long long magnitude;
        int sign, precision, scale;
    } cases[] = {
        {ParamValue::ofFloat(0.1), 1, 1, 1, 1},
        {ParamValue::ofFloat(-12.5), 125, 0, 3, 1},
        {ParamValue::ofFloat(1234567.89), 123456789, 1, 9, 2},
        {ParamValue::ofFloat(76652.05), 7665205, 1, 7, 2},
        {ParamValue::ofFloat(0), 0, 1, 1, 0},
        {ParamValue::ofFloat(0.005), 5, 1, 3, 3},
        {ParamValue::ofInteger(-42), 42, 0, 2, 0},
        {ParamValue::ofInteger(9007199254740993LL), 9007199254740993ULL, 1, 16, 0},
    };
    for (const auto &c : cases) {
        const auto b = odbc::bindingFor(c.value, Dialect::Oracle);
        SQL_NUMERIC_STRUCT n;
        ASSERT_EQ(b.bytes.size(), sizeof n);
        std::memcpy(&n, b.bytes.data(), sizeof n);
        EXPECT_EQ(magnitudeOf(n), c.magnitude) << c.value.number << " " << c.value.integer;
        EXPECT_EQ(n.sign, c.sign) << c.value.number;
        EXPECT_EQ(n.precision, c.precision) << c.value.number;
        EXPECT_EQ(n.scale, c.scale) << c.value.number;
        EXPECT_EQ(b.columnSize, static_cast<SQLULEN>(c.precision)) << "the descriptor gets the same precision";
        EXPECT_EQ(b.decimalDigits, c.scale);
    }
    SQL_NUMERIC_STRUCT big;
    EXPECT_TRUE(odbc::toNumericStruct("12345678901234567890123456789012345678", big)) << "38 digits fit";
    EXPECT_EQ(big.precision, 38);
    EXPECT_FALSE(odbc::toNumericStruct("123456789012345678901234567890123456789", big)) << "39 do not";
}

TEST(ParameterBinding, DatesLoseTheirTimeOfDayDateTimesKeepIt) {
    const DateTime when = toDateTime(2024, 2, 29, 13, 45, 30);
    auto date = odbc::bindingFor(ParamValue::ofDate(when), Dialect::Oracle);
    SQL_TIMESTAMP_STRUCT ts;
    ASSERT_EQ(date.bytes.size(), sizeof ts);
    std::memcpy(&ts, date.bytes.data(), sizeof ts);
    EXPECT_EQ(ts.year, 2024);
    EXPECT_EQ(ts.month, 2);
    EXPECT_EQ(ts.day, 29);
    EXPECT_EQ(ts.hour + ts.minute + ts.second, 0);
    EXPECT_EQ(ts.fraction, 0u);

    auto dateTime = odbc::bindingFor(ParamValue::ofDateTime(when), Dialect::Oracle);
    std::memcpy(&ts, dateTime.bytes.data(), sizeof ts);
    EXPECT_EQ(ts.hour, 13);
    EXPECT_EQ(ts.minute, 45);
    EXPECT_EQ(ts.second, 30);

    EXPECT_EQ(textOf(odbc::bindingFor(ParamValue::ofDate(when), Dialect::Sqlite)), "2024-02-29 00:00:00");
    EXPECT_EQ(textOf(odbc::bindingFor(ParamValue::ofDateTime(when), Dialect::Sqlite)), "2024-02-29 13:45:30");
}

TEST(ParameterBinding, EmptyTextIsNullOnEveryServer) {
    for (Dialect d : {Dialect::Oracle, Dialect::Sqlite, Dialect::Other}) {
        EXPECT_EQ(odbc::bindingFor(ParamValue::ofText(""), d).indicator, SQL_NULL_DATA);
        EXPECT_EQ(odbc::bindingFor(ParamValue::null(FieldType::Text), d).indicator, SQL_NULL_DATA);
        EXPECT_EQ(odbc::bindingFor(ParamValue::null(FieldType::Unknown), d).indicator, SQL_NULL_DATA);
    }
}

TEST(ParameterBinding, WideTextCarriesEveryCharacter) {
    const auto b = odbc::bindingFor(ParamValue::ofText("Indústria €𝄞"), Dialect::Oracle);
    // "Indústria " is 10 units, the euro 1, the clef a surrogate pair.
    EXPECT_EQ(b.indicator, static_cast<SQLLEN>(13 * sizeof(SQLWCHAR)));
    EXPECT_EQ(b.columnSize, 13u);
    const auto *units = reinterpret_cast<const SQLWCHAR *>(b.bytes.data());
    EXPECT_EQ(units[3], 0x00FA);
    EXPECT_EQ(units[10], 0x20AC);
    EXPECT_EQ(units[11], 0xD834);
    EXPECT_EQ(units[12], 0xDD1E);
    EXPECT_EQ(units[13], 0) << "terminated";
}
