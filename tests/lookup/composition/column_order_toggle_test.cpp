/*
 * Checks rewriteColumnOrder, which takes a statement's lines and a field name and gives back one
 * text ordered by that field, together with the lines it received. The table of cases settles how
 * the text is split at "where" and "order by" and put together again. The other tests feed each
 * result into the next call, as repeated clicks on a title do, and follow the direction as it
 * changes. That direction travels inside the statement text, so the tests hand nothing else from
 * one call to the next.
 */
#include "lookup/composition/column_order_toggle.h"

#include <gtest/gtest.h>

namespace conferencia::lookup {
namespace {

// The leading blank belongs to the constant, so an expected text is built by appending it straight
// after the quoted field.
const std::string kAsc = " ASC /* ORDER ASC */";
const std::string kDesc = " DESC /* ORDER DESC */";

struct ToggleCase {
    // Also becomes the name of the generated test, so it may hold only letters, digits and
    // underscores.
    const char *name;
    StatementLines lines;
    std::string field;
    std::string expected;
};

class RewriteColumnOrderTable : public testing::TestWithParam<ToggleCase> {};

TEST_P(RewriteColumnOrderTable, SplitsAtTheFirstKeywords) {
    const ColumnOrderRewrite rewrite = rewriteColumnOrder(GetParam().lines, GetParam().field);
    EXPECT_EQ(rewrite.newText, GetParam().expected);
    // The caller gets back the lines exactly as passed in, whatever the rewriting did to the text.
    EXPECT_EQ(rewrite.previousLines, GetParam().lines);
}

// The keywords are found in any letter case and written back in lower case with a blank on each
// side, while the head keeps its own blank: "T WHERE B" becomes "T  where B". The character after
// "where" is dropped, so "somewhere_flag" becomes "some where flag". If "order by" comes before
// "where", the text from "where" on is lost. When the order part is just the quoted field, the
// result has no ordering at all.
INSTANTIATE_TEST_SUITE_P(
    Statements, RewriteColumnOrderTable,
    testing::Values(
        ToggleCase{"no_where_no_order_by_appends_after_final_line_break",
                   {"select a, b from t"}, "A",
                   "select a, b from t\n order by \"A\"" + kAsc},
        ToggleCase{"where_and_order_by_on_other_column",
                   {"select a, b from t", "where b = :b", "order by a"}, "B",
                   "select a, b from t\n where b = :b order by \"B\"" + kAsc},
        ToggleCase{"upper_case_keywords",
                   {"SELECT A FROM T WHERE B = 1 ORDER BY A"}, "A",
                   "SELECT A FROM T  where B = 1 order by \"A\"" + kAsc},
        ToggleCase{"where_without_order_by",
                   {"select a from t where a > 1"}, "A",
                   "select a from t  where a > 1 order by \"A\"" + kAsc},
        ToggleCase{"filter_over_several_lines_trimmed",
                   {"select a from t", "where b = 1", "  and c = 2", ""}, "A",
                   "select a from t\n where b = 1\n  and c = 2 order by \"A\"" + kAsc},
        ToggleCase{"order_by_without_where",
                   {"select a from t", "order by b desc"}, "A",
                   "select a from t\n order by \"A\"" + kAsc},
        ToggleCase{"order_part_exactly_the_field_drops_the_ordering",
                   {"select a from t order by \"A\""}, "A",
                   "select a from t "},
        ToggleCase{"order_by_before_where_drops_the_filter",
                   {"select * from (select a from t order by a) x where a > 1"}, "A",
                   "select * from (select a from t order by a) x  order by \"A\"" + kAsc},
        ToggleCase{"where_inside_a_column_name_splits_there",
                   {"select somewhere_flag from t where x = 1"}, "X",
                   "select some where flag from t where x = 1 order by \"X\"" + kAsc},
        ToggleCase{"direction_mark_matched_case_sensitively",
                   {"select a from t ORDER BY \"A\" ASC /* ORDER ASC */"}, "A",
                   "select a from t  order by \"A\"" + kAsc},
        ToggleCase{"quote_in_field_doubled",
                   {"select 1 \"A\"\"B\" from dual"}, "A\"B",
                   "select 1 \"A\"\"B\" from dual\n order by \"A\"\"B\"" + kAsc},
        ToggleCase{"empty_statement", {}, "A", " order by \"A\"" + kAsc}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RewriteColumnOrder, SameTitleTogglesAscDescAsc) {
    const StatementLines start = {"select a, b from t", "where b = :b", "order by a"};
    // Each result goes back in as a single line that contains a line break, so the splitting must
    // work on the joined text and not line by line.
    const std::string first = rewriteColumnOrder(start, "B").newText;
    const std::string second = rewriteColumnOrder({first}, "B").newText;
    const std::string third = rewriteColumnOrder({second}, "B").newText;

    // The head keeps the blank that stood before "where" each time, so the
    // head grows by one blank per click; the server ignores it.
    EXPECT_EQ(first, "select a, b from t\n where b = :b order by \"B\"" + kAsc);
    EXPECT_EQ(second, "select a, b from t\n  where b = :b order by \"B\"" + kDesc);
    EXPECT_EQ(third, "select a, b from t\n   where b = :b order by \"B\"" + kAsc);
}

TEST(RewriteColumnOrder, AnotherTitleStartsAscending) {
    const std::string first = rewriteColumnOrder({"select a, b from t"}, "A").newText;
    const std::string second = rewriteColumnOrder({first}, "A").newText;
    // The statement must really be descending for A here, or the next check would not show that B
    // starts ascending instead of carrying on from A.
    ASSERT_EQ(second, "select a, b from t\n  order by \"A\"" + kDesc);
    EXPECT_EQ(rewriteColumnOrder({second}, "B").newText, "select a, b from t\n   order by \"B\"" + kAsc);
}

TEST(RewriteColumnOrder, ToggleWithoutWhereAlternates) {
    std::string text = rewriteColumnOrder({"select a from t"}, "A").newText;
    ASSERT_EQ(text, "select a from t\n order by \"A\"" + kAsc);
    std::string head = "select a from t\n ";
    // The first call gave ascending, so the next three are expected to give descending, ascending,
    // descending, each with one more blank in the head.
    for (const std::string &mark : {kDesc, kAsc, kDesc}) {
        text = rewriteColumnOrder({text}, "A").newText;
        head += " ";
        EXPECT_EQ(text, head + "order by \"A\"" + mark);
    }
}

}  // namespace
}  // namespace conferencia::lookup
