// Typed conditions read as the grid shows its cells: the separators of the
// regional settings, the column's decimals, dates as dd/MM/yyyy.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/db/date_time.h"
#include "platform/grid/result_table.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;

namespace {

const NumberSeparators kBrazil{".", ","};
const NumberSeparators kUnitedStates{",", "."};
const NumberSeparators kFrance{"\xE2\x80\xAF", ","};  // groups with a narrow no-break space

enum Column : size_t { kName, kValue, kRate, kCount, kDate };

// Each row's value is chosen for an edge: h is 39999.995, shown 40.000,00;
// d is 0.3 - 0.2, shown 0,10; b's date-time is a hair after 13:45 and h's
// 0.3 s before midnight, shown as the next day.
class ColumnFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.table->columns = {{"NOME", db::FieldType::Text},
                                  {"VALOR", db::FieldType::Float},
                                  {"TAXA", db::FieldType::Float},
                                  {"QTD", db::FieldType::Integer},
                                  {"DATA", db::FieldType::DateTime}};
        const double second = 1.0 / 86400;
        session.table->setRows({
            {std::string("a"), 40000.0, 2.25, int64_t{40000}, Day{db::toDateTime(2026, 12, 31)}},
            {std::string("b"), 40000.5, 2.2, int64_t{3}, Day{db::toDateTime(2026, 12, 31, 13, 45) + 1e-9}},
            {std::string("c"), 40000.004, 2.35, int64_t{7}, Day{db::toDateTime(2027, 1, 1)}},
            {std::string("d"), 0.3 - 0.2, TestValue{}, int64_t{-2}, Day{db::toDateTime(2026, 12, 30, 23, 59, 59)}},
            {std::string("e"), -1234.56, -2.25, int64_t{0}, Day{db::toDateTime(2026, 6, 15, 8, 0)}},
            {std::string("f"), 1234.56, 0.1, int64_t{1234}, TestValue{}},
            {std::string("g"), TestValue{}, 0.0, TestValue{}, Day{db::toDateTime(2024, 2, 29)}},
            {std::string("h"), 39999.995, 2.3, int64_t{40001}, Day{db::toDateTime(2027, 1, 1) - 0.3 * second}},
        });
        query = session.open({{"VALOR", ",0.00"}, {"TAXA", "0.0"}});
        table.setColumns({spec("Nome", "NOME"), spec("Valor", "VALOR"), spec("Taxa", "TAXA"), spec("Qtd", "QTD"),
                          spec("Data", "DATA")});
        table.setQuery(query.get());
    }

    TableSession session;
    std::unique_ptr<db::Query> query;
    ResultTable table;
};

struct TypedCase {
    const char *name;
    NumberSeparators separators;
    Column column;
    const char *typed;
    std::string shownNames;  // NOME of the rows that pass, in result order
};

void PrintTo(const TypedCase &c, std::ostream *out) { *out << c.name << " " << c.typed; }

class TypedConditionTest : public ColumnFilterTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedConditionTest, ShowsTheRowsThatMeetIt) {
    const TypedCase &c = GetParam();
    table.setSeparators(c.separators);
    table.refresh();
    ConditionReading reading = readCondition(c.typed, table.kind(c.column), c.separators, table.format(c.column));
    ASSERT_TRUE(reading.condition) << reading.problem;
    EXPECT_EQ(reading.problem, "");
    ColumnFilter f;
    f.condition = reading.condition;
    table.setFilter(c.column, f);
    std::string names;
    for (size_t r = 0; r < table.rowCount(); ++r) names += table.text(r, kName);
    EXPECT_EQ(names, c.shownNames) << "typed " << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Brazil, TypedConditionTest,
    ::testing::Values(
        TypedCase{"CentsAsShown", kBrazil, kValue, ">40.000,00", "b"},
        TypedCase{"CentsWithoutGrouping", kBrazil, kValue, ">40000,00", "b"},
        TypedCase{"OneDecimal", kBrazil, kValue, "=40000,5", "b"},
        TypedCase{"GroupedWholeNumber", kBrazil, kValue, "=40.000", "ach"},
        TypedCase{"GreaterOrEqualGrouped", kBrazil, kValue, ">=40.000", "abch"},
        TypedCase{"MoreDecimalsThanShownCompareAtThem", kBrazil, kValue, "=40000,004", "c"},
        TypedCase{"TenCentsFindsADifference", kBrazil, kValue, "= 0,10", "d"},
        TypedCase{"OneDecimalFindsADifference", kBrazil, kValue, "=0,1", "d"},
        TypedCase{"NegativeGrouped", kBrazil, kValue, "=-1.234,56", "e"},
        TypedCase{"LessThanNegative", kBrazil, kValue, "<-1.234,5", "e"},
        TypedCase{"MinusSign", kBrazil, kValue, "<\xE2\x88\x92" "1.234,5", "e"},
        TypedCase{"LessOrEqual", kBrazil, kValue, "<=1.234,56", "def"},
        TypedCase{"NotEqualKeepsNulls", kBrazil, kValue, "<>40.000,00", "bdefg"},
        TypedCase{"NoOperatorIsContainsOnTheShownText", kBrazil, kValue, "40.000", "abch"},
        TypedCase{"ColumnShowingOneDecimal", kBrazil, kRate, "=2,3", "ah"},
        TypedCase{"ColumnShowingOneDecimalAtOrAbove", kBrazil, kRate, ">=2,3", "ach"},
        TypedCase{"TwoDecimalsOnAOneDecimalColumn", kBrazil, kRate, "=2,25", "a"},
        TypedCase{"IntegerGrouped", kBrazil, kCount, "=40.000", "a"},
        TypedCase{"IntegerAgainstDecimal", kBrazil, kCount, ">2,5", "abcfh"},
        TypedCase{"IntegerNegative", kBrazil, kCount, "=-2", "d"},
        TypedCase{"WholeDay", kBrazil, kDate, "=31/12/2026", "ab"},
        TypedCase{"DateTimeAsShownWithoutSeconds", kBrazil, kDate, "=31/12/2026 13:45", "b"},
        TypedCase{"DateTimeWithSeconds", kBrazil, kDate, "=31/12/2026 13:45:00", "b"},
        TypedCase{"FromADateTime", kBrazil, kDate, ">=31/12/2026 13:45", "bch"},
        TypedCase{"BeforeADayWrittenShort", kBrazil, kDate, "<1/1/2027", "abdeg"},
        TypedCase{"DayRoundedToTheSecondAsShown", kBrazil, kDate, "=01/01/2027", "ch"},
        TypedCase{"NotThatDay", kBrazil, kDate, "<>31/12/2026", "cdefgh"}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OtherRegions, TypedConditionTest,
    ::testing::Values(
        TypedCase{"UnitedStatesCents", kUnitedStates, kValue, ">40,000.00", "b"},
        TypedCase{"UnitedStatesOneDecimal", kUnitedStates, kValue, "=40000.5", "b"},
        TypedCase{"UnitedStatesNegative", kUnitedStates, kValue, "=-1,234.56", "e"},
        TypedCase{"UnitedStatesPointIsDecimal", kUnitedStates, kValue, "<40.5", "de"},
        TypedCase{"UnitedStatesThreeDecimals", kUnitedStates, kValue, "=40.000", ""},
        TypedCase{"UnitedStatesDate", kUnitedStates, kDate, "=31/12/2026", "ab"},
        TypedCase{"FranceGroupTypedAsPlainSpace", kFrance, kValue, ">40 000,00", "b"},
        TypedCase{"FranceGroupAsShown", kFrance, kValue, "=40\xE2\x80\xAF" "000", "ach"}),
    [](const auto &info) { return std::string(info.param.name); });

struct RefusedCase {
    const char *name;
    NumberSeparators separators;
    ValueKind kind;
    const char *typed;
    const char *problem;
};

void PrintTo(const RefusedCase &c, std::ostream *out) { *out << c.name << " " << c.typed; }

class RefusedConditionTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedConditionTest, SaysWhatToWrite) {
    const RefusedCase &c = GetParam();
    DisplayFormat money = parseDisplayFormat(",0.00");
    const DisplayFormat format = c.kind == ValueKind::Money ? money : DisplayFormat{};
    ConditionReading reading = readCondition(c.typed, c.kind, c.separators, format);
    EXPECT_FALSE(reading.condition) << "typed " << c.typed;
    EXPECT_EQ(reading.problem, c.problem) << "typed " << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedConditionTest,
    ::testing::Values(
        RefusedCase{"GroupInTheWrongPlace", kBrazil, ValueKind::Money, ">4.00,00", "escreva um valor como 40.000,00"},
        RefusedCase{"ShortLastGroup", kBrazil, ValueKind::Money, ">40.000.00", "escreva um valor como 40.000,00"},
        RefusedCase{"PointAsDecimalUnderBrazil", kBrazil, ValueKind::Money, ">40.5", "escreva um valor como 40.000,00"},
        RefusedCase{"EnglishFormUnderBrazil", kBrazil, ValueKind::Money, ">40,000.00", "escreva um valor como 40.000,00"},
        RefusedCase{"LongFirstGroup", kBrazil, ValueKind::Money, ">4000.000", "escreva um valor como 40.000,00"},
        RefusedCase{"TwoDecimalSeparators", kBrazil, ValueKind::Money, ">1,2,3", "escreva um valor como 40.000,00"},
        RefusedCase{"TrailingGroupSeparator", kBrazil, ValueKind::Money, ">40.", "escreva um valor como 40.000,00"},
        RefusedCase{"NoDecimals", kBrazil, ValueKind::Money, ">5,", "escreva um valor como 40.000,00"},
        RefusedCase{"Exponent", kBrazil, ValueKind::Money, ">1e3", "escreva um valor como 40.000,00"},
        RefusedCase{"Letters", kBrazil, ValueKind::Money, ">abc", "escreva um valor como 40.000,00"},
        RefusedCase{"CurrencySign", kBrazil, ValueKind::Money, ">R$ 10,00", "escreva um valor como 40.000,00"},
        RefusedCase{"OperatorAlone", kBrazil, ValueKind::Money, ">=", "escreva um valor como 40.000,00"},
        RefusedCase{"SignAlone", kBrazil, ValueKind::Number, "<-", "escreva um valor como 40.000,00"},
        RefusedCase{"BrazilianFormUnderUnitedStates", kUnitedStates, ValueKind::Money, ">40.000,00",
                    "escreva um valor como 40,000.00"},
        RefusedCase{"IntegerColumn", kBrazil, ValueKind::Integer, "=dez", "escreva um valor como 40000"},
        RefusedCase{"DayThatDoesNotExist", kBrazil, ValueKind::Date, "<31/02/2026", "a data 31/02/2026 não existe"},
        RefusedCase{"MonthThatDoesNotExist", kBrazil, ValueKind::DateTime, "=1/13/2026 10:00",
                    "a data 1/13/2026 não existe"},
        RefusedCase{"HourThatDoesNotExist", kBrazil, ValueKind::DateTime, ">31/12/2026 25:00",
                    "a hora 25:00 não existe"},
        RefusedCase{"IsoDate", kBrazil, ValueKind::Date, ">2026-12-31", "escreva uma data como 31/12/2026"},
        RefusedCase{"TwoDigitYear", kBrazil, ValueKind::Date, ">31/12/26", "escreva uma data como 31/12/2026"},
        RefusedCase{"HourWithoutMinutes", kBrazil, ValueKind::DateTime, ">31/12/2026 13",
                    "escreva uma data como 31/12/2026 ou 31/12/2026 13:45"},
        RefusedCase{"TimeWithoutSpace", kBrazil, ValueKind::DateTime, ">31/12/202613:45",
                    "escreva uma data como 31/12/2026 ou 31/12/2026 13:45"},
        RefusedCase{"TextOperatorAlone", kBrazil, ValueKind::Text, "=", "escreva um texto depois de ="}),
    [](const auto &info) { return std::string(info.param.name); });

// "-1234,56" for -123456 cents.
std::string centsText(int64_t cents) {
    const uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    const std::string hundredths = std::to_string(magnitude % 100);
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "," + (magnitude % 100 < 10 ? "0" : "") +
           hundredths;
}

TEST(ColumnFilterAmounts, EveryAmountInCentsEqualsItsTypedTextWhateverItsBinaryNoise) {
    const db::RowSet rows;
    std::vector<int64_t> amounts;
    for (int64_t cents = -1000; cents <= 10000; ++cents) amounts.push_back(cents);
    for (int64_t cents : {int64_t{9999999999}, int64_t{10000000001}, int64_t{12345678901234}, int64_t{-98765432109876},
                          int64_t{999999999999999}})
        amounts.push_back(cents);
    for (int64_t cents : amounts) {
        ColumnFilter equal, above, belowNext;
        equal.condition = parseCondition("=" + centsText(cents), ValueKind::Money, kBrazil);
        above.condition = parseCondition(">" + centsText(cents), ValueKind::Money, kBrazil);
        belowNext.condition = parseCondition("<" + centsText(cents + 1), ValueKind::Money, kBrazil);
        ASSERT_TRUE(equal.condition && above.condition && belowNext.condition) << centsText(cents);
        // The amount as a division leaves it and as a sum of two parts a few
        // units off in the last binary place.
        for (double value : {static_cast<double>(cents) / 100, (static_cast<double>(cents) + 0.1) / 100 - 0.001}) {
            db::Cell cell{};
            cell.kind = db::Cell::Float;
            cell.d = value;
            ASSERT_TRUE(equal.accepts(rows, cell, {})) << centsText(cents) << " against " << value;
            ASSERT_FALSE(above.accepts(rows, cell, {})) << centsText(cents) << " against " << value;
            ASSERT_TRUE(belowNext.accepts(rows, cell, {})) << centsText(cents) << " against " << value;
        }
    }
}

TEST(ColumnFilterAmounts, HalfACentComparesAsShownRoundedAwayFromZero) {
    const db::RowSet rows;
    for (int64_t cents = -1000; cents <= 10000; ++cents) {
        const int64_t away = cents < 0 ? -1 : 1;
        db::Cell cell{};
        cell.kind = db::Cell::Float;
        // 1.005 is held as 1.00499999999999989...: the grid shows 1,01.
        cell.d = static_cast<double>(cents * 10 + 5 * away) / 1000;
        ColumnFilter equal;
        equal.condition = parseCondition("=" + centsText(cents + away), ValueKind::Money, kBrazil);
        ASSERT_TRUE(equal.accepts(rows, cell, {})) << centsText(cents + away) << " against " << cell.d;
    }
}

TEST(ReadCondition, BlankIsNoConditionAndNoProblem) {
    ConditionReading reading = readCondition(" \t ", ValueKind::Money, kBrazil);
    EXPECT_FALSE(reading.condition);
    EXPECT_EQ(reading.problem, "");
}

TEST(ReadCondition, KeepsTheTypedTextAndTheExactValue) {
    auto c = parseCondition("  >= -1.234,56 ", ValueKind::Money, kBrazil);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->op, FilterOp::GreaterOrEqual);
    EXPECT_EQ(c->typedText, ">= -1.234,56");
    EXPECT_DOUBLE_EQ(c->operand.number, -1234.56);
    EXPECT_TRUE(c->decimal.negative);
    EXPECT_EQ(c->decimal.digits, "123456");
    EXPECT_EQ(c->decimal.scale, 2);
}

}  // namespace
