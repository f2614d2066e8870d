/*
 * Checks the table logic beneath the grid without any widget: binding columns to query fields,
 * typed texts, stable sorting, filters by condition or picked values, and footers. Sorting and
 * filtering decide which query rows are shown and in what order, and cells are read through that
 * order. Footers follow the filter but not the sort, and add up the field's values before
 * rounding. When a query is closed or reopened, a refresh brings the table in line and settles
 * which filters survive.
 */
#include <gtest/gtest.h>

#include "platform/db/date_time.h"
#include "platform/grid/result_table.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;

namespace {

const NumberSeparators kBrazil{".", ","};


class ResultTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.table->columns = {{"NOME", db::FieldType::Text},
                                  {"VALOR", db::FieldType::Float},
                                  {"DATA", db::FieldType::DateTime},
                                  {"QTD", db::FieldType::Integer}};
        // The rows carry the edge cases: "beta" and "Beta" are equal when case is ignored and
        // share the amount 10.50, "Álvaro" tests accents, and the third row is null throughout.
        // The last column set below names a field that does not exist.
        session.table->setRows({
            {std::string("beta"), 10.5, Day{db::toDateTime(2024, 3, 1)}, int64_t{3}},
            {std::string("Álvaro"), 1234.5, Day{db::toDateTime(2024, 1, 15)}, int64_t{1}},
            {TestValue{}, TestValue{}, TestValue{}, TestValue{}},
            {std::string("alfa"), -2.25, Day{db::toDateTime(2024, 2, 10)}, int64_t{2}},
            {std::string("Beta"), 10.5, Day{db::toDateTime(2024, 3, 1)}, int64_t{3}},
        });
        query = session.open({{"valor", ",0.00"}});
        table.setSeparators(kBrazil);
        table.setColumns({spec("Nome", "nome"), spec("Valor", "Valor", true), spec("Data", "DATA"), spec("Qtd", "qtd"),
                          spec("Ausente", "NAO_EXISTE")});
        table.setQuery(query.get());
    }

    // Reads a column in visible order, after sort and filter.
    std::vector<std::string> column(size_t c) const {
        std::vector<std::string> out;
        for (size_t r = 0; r < table.rowCount(); ++r) out.push_back(table.text(r, c));
        return out;
    }

    // The table keeps a raw pointer to the query, so it is declared after it and destroyed before
    // it.
    TableSession session;
    std::unique_ptr<db::Query> query;
    ResultTable table;
};

TEST_F(ResultTableTest, BindsFieldsByNameAndShowsTypedTexts) {
    ASSERT_EQ(table.rowCount(), 5u);
    EXPECT_EQ(table.kind(0), ValueKind::Text);
    EXPECT_EQ(table.kind(1), ValueKind::Money);
    // The kind depends on the rows as well as the field type: the same field becomes DateTime once
    // a row has a time of day.
    EXPECT_EQ(table.kind(2), ValueKind::Date) << "date-times without a time of day are dates";
    EXPECT_EQ(table.kind(3), ValueKind::Integer);
    EXPECT_EQ(table.fieldIndex(4), -1);
    EXPECT_EQ(column(1), (std::vector<std::string>{"10,50", "1.234,50", "", "-2,25", "10,50"}));
    EXPECT_EQ(table.text(1, 2), "15/01/2024");
    EXPECT_EQ(table.text(0, 4), "") << "a missing field shows empty cells";
    EXPECT_TRUE(table.rightAligned(1));
    EXPECT_FALSE(table.rightAligned(2));
}

TEST_F(ResultTableTest, SortingIsStableWithNullsFirstAscendingAndLastDescending) {
    table.sort(0, true);
    // Without case and accents "alfa" comes before "alvaro" because f precedes v, and the null row
    // comes before both.
    EXPECT_EQ(column(0), (std::vector<std::string>{"", "alfa", "Álvaro", "beta", "Beta"}))
        << "case and accents ignored, ties in result order";
    table.sort(0, false);
    // Descending is not the ascending list reversed: that would put "Beta" ahead of "beta". Only
    // the comparison turns round, so ties stay in result order.
    EXPECT_EQ(column(0), (std::vector<std::string>{"beta", "Beta", "Álvaro", "alfa", ""}))
        << "ties keep the result order descending too";
    table.sort(1, true);
    EXPECT_EQ(column(1), (std::vector<std::string>{"", "-2,25", "10,50", "10,50", "1.234,50"}));
    // Column -1 removes the sort and brings back the result order.
    table.sort(-1, true);
    EXPECT_EQ(column(0)[0], "beta");
}

TEST_F(ResultTableTest, FooterSumsFollowTheFilterAndKeepAcrossSorting) {
    // 10.50 + 1234.50 - 2.25 + 10.50 = 1253.25; the null row adds nothing.
    EXPECT_EQ(table.footerText(1), "1.253,25");
    EXPECT_EQ(table.footerText(0), "");
    ColumnFilter f;
    f.condition = parseCondition(">10", ValueKind::Money, kBrazil);
    ASSERT_TRUE(f.condition);
    table.setFilter(1, f);
    // ">10" drops both -2.25 and the null row, so the sum rises to 1255.50.
    EXPECT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.footerText(1), "1.255,50");
    table.sort(1, false);
    EXPECT_EQ(column(1), (std::vector<std::string>{"1.234,50", "10,50", "10,50"}));
    EXPECT_EQ(table.footerText(1), "1.255,50");
    table.clearFilters();
    EXPECT_EQ(table.rowCount(), 5u);
    EXPECT_EQ(table.footerText(1), "1.253,25");
    EXPECT_EQ(column(1)[0], "1.234,50") << "the sort stays when filters go";
}

struct ConditionCase {
    const char *name;
    size_t column;
    ValueKind kind;
    const char *condition;
    std::vector<std::string> names;  // NOME of the shown rows, in result order
};

// ResultTableTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ConditionTest : public ResultTableTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, ShowsTheRowsThatMeetIt) {
    const ConditionCase &c = GetParam();
    ColumnFilter f;
    f.condition = parseCondition(c.condition, c.kind, kBrazil);
    // Stops here if the condition is refused, because a filter without a condition would make the
    // row check below misleading.
    ASSERT_TRUE(f.condition);
    table.setFilter(c.column, f);
    EXPECT_EQ(column(0), c.names);
}

// Operands are read with the Brazilian marks, so ">1.000" means more than one thousand. The null
// row passes "<>10,5" but not "<=10,5". "<01/03/2024" leaves out rows dated that very day. Without
// an operator the shown text is searched, so "234,5" finds "1.234,50".
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTest,
    ::testing::Values(
        ConditionCase{"GreaterWithGrouping", 1, ValueKind::Money, ">1.000", {"Álvaro"}},
        ConditionCase{"LessOrEqualDecimalComma", 1, ValueKind::Money, "<=10,5", {"beta", "alfa", "Beta"}},
        ConditionCase{"EqualAmount", 1, ValueKind::Money, "= 10,50", {"beta", "Beta"}},
        ConditionCase{"NotEqualKeepsNulls", 1, ValueKind::Money, "<>10,5", {"Álvaro", "", "alfa"}},
        ConditionCase{"ContainsIgnoresCaseAndAccents", 0, ValueKind::Text, "AL", {"Álvaro", "alfa"}},
        ConditionCase{"ContainsOnShownMoney", 1, ValueKind::Money, "234,5", {"Álvaro"}},
        ConditionCase{"DateBefore", 2, ValueKind::Date, "<01/03/2024", {"Álvaro", "alfa"}},
        ConditionCase{"TextEqualIgnoresCase", 0, ValueKind::Text, "=BETA", {"beta", "Beta"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ParseCondition, RefusesValuesThatDoNotReadAsTheColumnKind) {
    EXPECT_FALSE(parseCondition(">abc", ValueKind::Money, kBrazil));
    // February 2024 has 29 days, so this date is refused rather than rolled over into March.
    EXPECT_FALSE(parseCondition("<31/02/2024", ValueKind::Date, kBrazil));
    EXPECT_FALSE(parseCondition("  ", ValueKind::Text, kBrazil));
    // An operator needs an operand.
    EXPECT_FALSE(parseCondition(">=", ValueKind::Integer, kBrazil));
    auto c = parseCondition(">=01/02/2024 10:30", ValueKind::DateTime, kBrazil);
    ASSERT_TRUE(c);
    // A time in the operand switches off comparison by whole days, so the bound is 10:30 and not
    // the whole day.
    EXPECT_FALSE(c->wholeDays);
    EXPECT_DOUBLE_EQ(c->operand.number, db::toDateTime(2024, 2, 1, 10, 30));
}

TEST_F(ResultTableTest, PickedValuesFilterIncludingTheEmptyValue) {
    // Starts as true so that the check below proves the call writes false when the list is
    // complete.
    bool truncated = true;
    auto values = table.distinctValues(1, 100, &truncated);
    EXPECT_FALSE(truncated);
    ASSERT_EQ(values.size(), 4u) << "null, -2.25, 10.5, 1234.5";
    EXPECT_EQ(table.valueText(1, values[3]), "1.234,50");
    ColumnFilter f;
    // values[0] is the null entry and values[2] is 10.50, which two rows share, so three rows
    // pass.
    f.values = {values[0], values[2]};
    table.setFilter(1, f);
    EXPECT_EQ(column(0), (std::vector<std::string>{"beta", "", "Beta"}));
    // A limit of 2 cuts the list, and the flag has to report it.
    EXPECT_EQ(table.distinctValues(1, 2, &truncated).size(), 2u);
    EXPECT_TRUE(truncated);
}

TEST_F(ResultTableTest, ClosedQueryShowsNothingAndRefreshRebinds) {
    query->close();
    table.refresh();
    EXPECT_EQ(table.rowCount(), 0u);
    EXPECT_EQ(table.footerText(1), "") << "no total without a result";
    query->open();
    table.refresh();
    EXPECT_EQ(table.rowCount(), 5u);
    EXPECT_EQ(table.kind(1), ValueKind::Money) << "formats are read again after the reopening";
}

TEST_F(ResultTableTest, DateTimesWithTimeShowTheTime) {
    // A single row with a time of day makes the whole column DateTime, yet the midnight row still
    // shows only its date.
    session.table->setRows({{std::string("x"), 1.0, Day{db::toDateTime(2024, 5, 6, 7, 8, 9)}, int64_t{1}},
                            {std::string("y"), 1.0, Day{db::toDateTime(2024, 5, 7)}, int64_t{1}}});
    query->close();
    query->open();
    table.refresh();
    EXPECT_EQ(table.kind(2), ValueKind::DateTime);
    EXPECT_EQ(table.text(0, 2), "06/05/2024 07:08:09");
    EXPECT_EQ(table.text(1, 2), "07/05/2024");
}

TEST(ResultTableFooter, MillionCentsAddUpExactly) {
    TableSession session;
    session.table->columns = {{"VALOR", db::FieldType::Float}, {"OUTRO", db::FieldType::Float}};
    // 0.01 has no exact binary form, so adding it a million times in a plain double drifts away
    // from 10000. The footer value is compared exactly, which rules out that kind of summing.
    session.table->fill = [](db::RowSet &set) {
        for (int i = 0; i < 1000000; ++i) {
            db::Cell *c = set.appendRow();
            c[0].kind = db::Cell::Float;
            c[0].d = 0.01;
            c[1].kind = db::Cell::Float;
            c[1].d = i % 2 ? 0.1 : 0.2;
        }
    };
    auto query = session.open({{"VALOR", ",0.00"}, {"OUTRO", ",0.00"}});
    ResultTable table;
    table.setSeparators(kBrazil);
    // The third column does not sum: its footer format turns the footer into a row count, and it
    // can share the field with a summing column.
    table.setColumns({spec("Valor", "VALOR", true), spec("Outro", "OUTRO", true),
                      spec("Linhas", "VALOR", false, "Total:,0")});
    table.setQuery(query.get());
    EXPECT_EQ(table.footerValue(0), 10000.0);
    EXPECT_EQ(table.footerText(0), "10.000,00");
    EXPECT_EQ(table.footerText(1), "150.000,00") << "500,000 x 0.1 + 500,000 x 0.2";
    EXPECT_EQ(table.footerText(2), "Total:1.000.000");
}

// A footer written into a workbook is compared with other totals of the same
// cents: it carries the decimal total, not the binary sum's last bit.
TEST(ResultTableFooter, DecimalTotalHasNoBinaryNoise) {
    TableSession session;
    session.table->columns = {{"VALOR", db::FieldType::Float}};
    session.table->setRows({{0.1}, {0.2}, {14912676.81}});
    auto query = session.open({{"VALOR", ",0.00"}});
    ResultTable table;
    table.setColumns({spec("Valor", "VALOR", true)});
    table.setQuery(query.get());
    // Compared with plain equality, so the value must be the very double that the literal
    // 14912677.11 gives.
    EXPECT_EQ(table.footerValue(0), 14912677.11);
}

}  // namespace

namespace {

// Rows whose displayed cents do not add up to the displayed total: the
// footer adds the values and rounds once.
struct FooterCase {
    std::vector<double> values;
    const char *footer;
};

class FooterAddsTheField : public ::testing::TestWithParam<FooterCase> {};

TEST_P(FooterAddsTheField, AndRoundsOnlyForDisplay) {
    TableSession session;
    session.table->columns = {{"VALOR", db::FieldType::Float}};
    std::vector<std::vector<TestValue>> rows;
    // The plain sum is a rough reference for the unrounded footer value, while the text check pins
    // the rounding.
    double naive = 0;
    for (double v : GetParam().values) {
        rows.push_back({v});
        naive += v;
    }
    session.table->setRows(rows);
    auto query = session.open({{"VALOR", ",0.00"}});
    ResultTable table;
    table.setSeparators(kBrazil);
    table.setColumns({spec("Valor", "VALOR", true)});
    table.setQuery(query.get());
    EXPECT_EQ(table.footerText(0), GetParam().footer);
    EXPECT_NEAR(table.footerValue(0), naive, 1e-6);
}

// Rounding each value first would fail here: three times 0.004 would show 0,00 instead of 0,01
// (0.012), and three times 0.006 would show 0,03 instead of 0,02 (0.018). Two times 0.005 is
// exactly one cent, not two.
INSTANTIATE_TEST_SUITE_P(Sums, FooterAddsTheField,
                         ::testing::Values(FooterCase{{0.004, 0.004, 0.004}, "0,01"},
                                           FooterCase{{0.006, 0.006, 0.006}, "0,02"},
                                           FooterCase{{0.004, 0.004, 0.004, 1234567.891}, "1.234.567,90"},
                                           FooterCase{{0.005, 0.005}, "0,01"},
                                           FooterCase{{-0.004, -0.004, -0.004}, "-0,01"}));

TEST(ResultTableFooter, EmptyBeforeAnyResultAndShownForAnEmptyOne) {
    ResultTable table;
    table.setSeparators(kBrazil);
    table.setColumns({spec("Valor", "VALOR", true), spec("Linhas", "VALOR", false, "Total:,0")});
    EXPECT_EQ(table.footerText(0), "") << "no query yet";
    TableSession session;
    session.table->columns = {{"VALOR", db::FieldType::Float}};
    // The session has columns but no rows, so the query opens on an empty result.
    auto query = session.open({{"VALOR", ",0.00"}});
    table.setQuery(query.get());
    EXPECT_EQ(table.footerText(0), "0,00") << "an open result without rows adds up to zero";
}

}  // namespace

namespace {

// A new result (the query closed, given new rows, reopened) keeps the
// filters that still make sense and drops the others.
TEST_F(ResultTableTest, NewResultKeepsTheFiltersThatStillMakeSense) {
    ColumnFilter names;
    // Picked texts match with their case, unlike typed conditions: "Beta" also has 10.50 and 3,
    // yet only the "beta" row is left once all three filters are set.
    names.values = {FilterValue{FilterValue::Type::Text, 0, "beta"}, FilterValue{FilterValue::Type::Text, 0, "alfa"}};
    table.setFilter(0, names);
    ColumnFilter over;
    over.condition = parseCondition(">0", ValueKind::Money, kBrazil);
    table.setFilter(1, over);
    ColumnFilter gone;
    gone.values = {FilterValue{FilterValue::Type::Number, 3, {}}};
    table.setFilter(3, gone);
    ASSERT_EQ(table.rowCount(), 1u) << "beta, 10.50, 3";

    query->close();
    // This refresh sees a closed query. The picks cannot be checked against rows yet, so they have
    // to be kept until the next open result.
    table.refresh();
    EXPECT_TRUE(table.filter(0).active()) << "a closed query keeps the filters for the next result";

    session.table->setRows({
        {std::string("alfa"), 5.0, Day{db::toDateTime(2024, 3, 1)}, int64_t{1}},
        {std::string("gama"), 7.0, Day{db::toDateTime(2024, 3, 1)}, int64_t{1}},
        {std::string("alfa"), -1.0, Day{db::toDateTime(2024, 3, 1)}, int64_t{2}},
    });
    query->open();
    table.refresh();
    ASSERT_TRUE(table.filter(0).active());
    EXPECT_EQ(table.filter(0).values.size(), 1u) << "beta is gone from the rows, alfa stays";
    EXPECT_TRUE(table.filter(1).active()) << "a condition applies to any rows";
    EXPECT_FALSE(table.filter(3).active()) << "no row holds the picked 3 any more";
    // The surviving filters still work together: "gama" is not picked, and the second "alfa" fails
    // ">0" with -1.00, which leaves 5.00 as the total.
    EXPECT_EQ(column(0), (std::vector<std::string>{"alfa"}));
    EXPECT_EQ(table.footerText(1), "5,00");
}

TEST_F(ResultTableTest, NewColumnsDropEveryFilter) {
    ColumnFilter over;
    over.condition = parseCondition(">0", ValueKind::Money, kBrazil);
    table.setFilter(1, over);
    // Column 1 is the same field in the new list and its filter goes all the same. Filters are set
    // by column index, and an index may mean another field after new columns.
    table.setColumns({spec("Nome", "nome"), spec("Valor", "Valor", true)});
    EXPECT_FALSE(table.anyFilter());
}

}  // namespace
