/*
 * Pins how a statement's order is swapped when the user picks another field. Entries up to and
 * including the last ORDER BY marker stay, what follows is dropped, and one new ORDER BY line is
 * appended. The table runs the dialog and the consultation variant on the same input; they differ
 * where the marker is absent. The single tests chain calls, feeding assembled or already ordered
 * statements back in.
 */
#include "lookup/composition/order_replacement.h"

#include <gtest/gtest.h>

#include "lookup/composition/statement_assembly.h"

namespace conferencia::lookup {
namespace {

// Spelled out here instead of taken from the production constants, so a changed marker text makes
// these tests fail.
const std::string kWhere = "/* Clausula WHERE */";
const std::string kOrderBy = "/* Clausula ORDER BY */";

struct OrderCase {
    const char *name;
    StatementLines before;
    std::string field;
    StatementLines dialog;        // replaceOrder
    // Equal to dialog in the rows that already have an ORDER BY marker. Without one, this variant
    // adds the WHERE marker ahead of it, and the dialog variant adds the ORDER BY marker alone.
    StatementLines consultation;  // replaceOrderForConsultation
};

class ReplaceOrderTable : public testing::TestWithParam<OrderCase> {};

TEST_P(ReplaceOrderTable, ReplacesEverythingFromTheMarker) {
    EXPECT_EQ(replaceOrder(GetParam().before, GetParam().field), GetParam().dialog);
    EXPECT_EQ(replaceOrderForConsultation(GetParam().before, GetParam().field), GetParam().consultation);
}

// In marker_on_several_lines_last_counts the marker is in entries 0 and 2. Cutting at entry 2
// keeps the select in entry 0 and the WHERE marker; cutting at the first hit would lose the WHERE
// marker. The quote row turns the field A"B into "A""B", so the quote cannot end the identifier
// early.
INSTANTIATE_TEST_SUITE_P(
    Statements, ReplaceOrderTable,
    testing::Values(
        OrderCase{"assembled",
                  {"SELECT * FROM (", "select 1", ")", kWhere, kOrderBy},
                  "CODIGO_EMPRESA",
                  {"SELECT * FROM (", "select 1", ")", kWhere, kOrderBy, "ORDER BY \"CODIGO_EMPRESA\""},
                  {"SELECT * FROM (", "select 1", ")", kWhere, kOrderBy, "ORDER BY \"CODIGO_EMPRESA\""}},
        OrderCase{"filter_kept_previous_order_replaced",
                  {"s", kWhere, "WHERE \"A\" = :p", kOrderBy, "ORDER BY \"A\""},
                  "B",
                  {"s", kWhere, "WHERE \"A\" = :p", kOrderBy, "ORDER BY \"B\""},
                  {"s", kWhere, "WHERE \"A\" = :p", kOrderBy, "ORDER BY \"B\""}},
        OrderCase{"lines_after_marker_removed_whatever_they_hold",
                  {"s", kWhere, kOrderBy, "ORDER BY \"A\"", " AND ATIVO = 1 ", "garbage"},
                  "B",
                  {"s", kWhere, kOrderBy, "ORDER BY \"B\""},
                  {"s", kWhere, kOrderBy, "ORDER BY \"B\""}},
        OrderCase{"marker_on_several_lines_last_counts",
                  {"select 1 /* Clausula ORDER BY */ from dual", kWhere, kOrderBy, "ORDER BY \"A\""},
                  "B",
                  {"select 1 /* Clausula ORDER BY */ from dual", kWhere, kOrderBy, "ORDER BY \"B\""},
                  {"select 1 /* Clausula ORDER BY */ from dual", kWhere, kOrderBy, "ORDER BY \"B\""}},
        OrderCase{"no_marker",
                  {"select * from t", "where a = 1"},
                  "A",
                  {"select * from t", "where a = 1", kOrderBy, "ORDER BY \"A\""},
                  {"select * from t", "where a = 1", kWhere, kOrderBy, "ORDER BY \"A\""}},
        OrderCase{"quote_in_field_doubled",
                  {"s", kWhere, kOrderBy},
                  "A\"B",
                  {"s", kWhere, kOrderBy, "ORDER BY \"A\"\"B\""},
                  {"s", kWhere, kOrderBy, "ORDER BY \"A\"\"B\""}}),
    [](const auto &info) { return std::string(info.param.name); });

// The assembled statement already ends in ORDER BY "A", so both calls must replace that line and
// not add to it. Comparing whole lists catches a second marker or a second order line.
TEST(ReplaceOrder, SecondClickOnTheSameTitleGivesTheSameStatement) {
    const StatementLines once = replaceOrder(assembleStatement("select 1 a from dual", "A"), "A");
    EXPECT_EQ(replaceOrder(once, "A"), once);
}

// The first call finds no marker and adds WHERE marker, ORDER BY marker and order line, giving
// four entries. The second finds the ORDER BY marker and changes only the last entry, so the count
// stays at four.
TEST(ReplaceOrderForConsultation, AddsTheWhereMarkerOnlyOnce) {
    const StatementLines first = replaceOrderForConsultation({"select a, b from t"}, "A");
    const StatementLines second = replaceOrderForConsultation(first, "B");
    const StatementLines expected = {"select a, b from t", kWhere, kOrderBy, "ORDER BY \"B\""};
    EXPECT_EQ(second, expected);
}

// Assembly trims " A " and writes ORDER BY "A" behind the marker, the place where replaceOrder
// cuts. The initial order is therefore replaced like one set by a click.
TEST(ReplaceOrder, TitleClickReplacesTheInitialOrderField) {
    const StatementLines expected = {"SELECT * FROM (", "select 1", ")", kWhere, kOrderBy, "ORDER BY \"B\""};
    EXPECT_EQ(replaceOrder(assembleStatement("select 1", " A "), "B"), expected);
}

}  // namespace
}  // namespace conferencia::lookup
