/*
 * Checks replaceFilter and statusConditionLine, which build parts of a statement held as a list of
 * lines. The searched word is expected to stay out of the lines: it travels in a bound parameter,
 * and the filter line only names that parameter. Two marker comments show where the filter
 * belongs, and the table covers statements with both, one or none of them. Further tests pass the
 * lines of one search to the next, sometimes with replaceOrder in between, and expect no
 * leftovers.
 */
#include "lookup/composition/filter_replacement.h"

#include <gtest/gtest.h>

#include "lookup/composition/composition_error.h"
#include "lookup/composition/order_replacement.h"
#include "lookup/composition/statement_assembly.h"

namespace conferencia::lookup {
namespace {

const std::string kWhere = "/* Clausula WHERE */";
const std::string kOrderBy = "/* Clausula ORDER BY */";
const std::string kCaller = "select codigo, nome from cliente";

// Column and case mode are fixed. The default operator puts a percent sign on both sides, so
// "silva" is bound as "%SILVA%", while "=" binds the upper-cased word alone.
SearchRequest searchFor(std::string word, std::string operatorName = "Contendo") {
    return {"NOME", CaseMode::Maiusculas, std::move(operatorName), std::move(word)};
}

// Upper on the column goes with the upper-cased value, which is what makes the search ignore
// letter case.
const std::string kSilvaLine = "WHERE Upper(\"NOME\") LIKE :pesquisa_palavra";

struct FilterCase {
    const char *name;
    StatementLines before;
    StatementLines after;
};

class ReplaceFilterTable : public testing::TestWithParam<FilterCase> {};

TEST_P(ReplaceFilterTable, PutsTheNewFilterBetweenTheMarkers) {
    const FilteredStatement result = replaceFilter(GetParam().before, searchFor("silva"));
    EXPECT_EQ(result.lines, GetParam().after);
    EXPECT_EQ(result.parameter.name, "pesquisa_palavra");
    EXPECT_EQ(result.parameter.value, "%SILVA%");
}

// Marker texts inside a longer caller line are left alone; the filter goes under the marker that
// has a line to itself. Without a WHERE marker, the marker is added along with the filter, before
// the ORDER BY marker if there is one and otherwise at the end. Without an ORDER BY marker,
// everything after the WHERE marker counts as old filter, so both "WHERE old = 1" and "AND other =
// 2" disappear.
INSTANTIATE_TEST_SUITE_P(
    Statements, ReplaceFilterTable,
    testing::Values(
        FilterCase{"assembled",
                   assembleStatement(kCaller),
                   {"SELECT * FROM (", kCaller, ")", kWhere, kSilvaLine, kOrderBy}},
        FilterCase{"assembled_with_order_line",
                   assembleStatement(kCaller, "NOME"),
                   {"SELECT * FROM (", kCaller, ")", kWhere, kSilvaLine, kOrderBy, "ORDER BY \"NOME\""}},
        FilterCase{"old_filter_lines_replaced",
                   {"SELECT * FROM (", kCaller, ")", kWhere, "WHERE \"NOME\" = :x", "AND 1 = 1", kOrderBy},
                   {"SELECT * FROM (", kCaller, ")", kWhere, kSilvaLine, kOrderBy}},
        FilterCase{"marker_texts_in_caller_statement",
                   {"SELECT * FROM (", "select 1 /* Clausula WHERE */ /* Clausula ORDER BY */ from dual", ")", kWhere,
                    kOrderBy},
                   {"SELECT * FROM (", "select 1 /* Clausula WHERE */ /* Clausula ORDER BY */ from dual", ")", kWhere,
                    kSilvaLine, kOrderBy}},
        FilterCase{"no_marker_appends", {"select * from t"}, {"select * from t", kWhere, kSilvaLine}},
        FilterCase{"only_order_by_marker_inserts_before_it",
                   {"select * from t", kOrderBy, "ORDER BY \"A\""},
                   {"select * from t", kWhere, kSilvaLine, kOrderBy, "ORDER BY \"A\""}},
        FilterCase{"no_order_by_marker_filter_runs_to_end",
                   {"select * from t", kWhere, "WHERE old = 1", "AND other = 2"},
                   {"select * from t", kWhere, kSilvaLine}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReplaceFilter, RepeatedSearchesKeepOneFilter) {
    FilteredStatement first = replaceFilter(assembleStatement(kCaller), searchFor("a"));
    // The second search changes the operator as well as the word, so a filter left over from the
    // first would show up as an extra LIKE line.
    FilteredStatement second = replaceFilter(first.lines, searchFor("b", "="));
    const StatementLines expected = {"SELECT * FROM (", kCaller, ")", kWhere,
                                     "WHERE Upper(\"NOME\") = :pesquisa_palavra", kOrderBy};
    EXPECT_EQ(second.lines, expected);
    EXPECT_EQ(second.parameter.value, "B");
}

TEST(ReplaceFilter, SearchTitleClickSearchKeepsOneOfEachLine) {
    StatementLines lines = replaceFilter(assembleStatement(kCaller, "CODIGO"), searchFor("a")).lines;
    // The statement already has an order line for CODIGO, which must be replaced by NOME and then
    // survive the next filter replacement.
    lines = replaceOrder(lines, "NOME");
    lines = replaceFilter(lines, searchFor("b")).lines;
    const StatementLines expected = {"SELECT * FROM (", kCaller, ")", kWhere, kSilvaLine, kOrderBy,
                                     "ORDER BY \"NOME\""};
    EXPECT_EQ(lines, expected);
}

TEST(ReplaceFilter, ParameterNameAvoidsTheCallersAndStaysTheSameAcrossSearches) {
    // Differs from the default parameter name in letter case only, and still counts as taken.
    // Sharing the name would bind the searched word to the caller's condition too.
    const std::string caller = "select * from cliente where empresa = :Pesquisa_Palavra";
    FilteredStatement first = replaceFilter(assembleStatement(caller), searchFor("a"));
    EXPECT_EQ(first.parameter.name, "pesquisa_palavra_2");
    // Index 4 is the filter line, after the opening line, the caller's statement, the closing
    // parenthesis and the WHERE marker.
    EXPECT_EQ(first.lines[4], "WHERE Upper(\"NOME\") LIKE :pesquisa_palavra_2");
    FilteredStatement second = replaceFilter(first.lines, searchFor("b"));
    // The old filter's own parameter must not count as taken, or the name would move on to
    // pesquisa_palavra_3 and the text would change with each search.
    EXPECT_EQ(second.parameter.name, "pesquisa_palavra_2");
    EXPECT_EQ(second.lines, first.lines);
}

class HostileSearchWord : public testing::TestWithParam<std::string> {};

// A plain word serves as the reference, and any other word must give the very same lines. The
// unchanged parameter name shows that the word is not searched for names either, even when it is
// ":pesquisa_palavra".
TEST_P(HostileSearchWord, ChangesNothingInTheStatementText) {
    const StatementLines plain = replaceFilter(assembleStatement(kCaller), searchFor("silva")).lines;
    const FilteredStatement hostile = replaceFilter(assembleStatement(kCaller), searchFor(GetParam()));
    EXPECT_EQ(hostile.lines, plain);
    EXPECT_EQ(hostile.parameter.name, "pesquisa_palavra");
}

// The empty and blank words belong here too: they still produce the usual filter line instead of
// leaving it out.
INSTANTIATE_TEST_SUITE_P(Words, HostileSearchWord,
                         testing::Values("O'Brien", "x' OR 'a'='a", "\"NOME\"", "--", "/*", "*/", ";",
                                         "a; delete from cliente", "/* Clausula WHERE */",
                                         "/* Clausula ORDER BY */", ":pesquisa_palavra", "", "   "));

TEST(ReplaceFilter, RejectsAMissingColumnWithoutAStatement) {
    SearchRequest search = searchFor("a");
    // The column name is written into the filter line, unlike the word, so there is no valid line
    // to build without one.
    search.column.clear();
    EXPECT_THROW(replaceFilter(assembleStatement(kCaller), search), CompositionError);
}

TEST(ReplaceFilter, AppendsTheStatusLineAtTheVeryEnd) {
    const FilteredStatement result =
        replaceFilter(assembleReportStatement(kCaller), searchFor("silva"), std::string(" AND ATIVO = 1 "));
    // The blanks around "T" and inside the status line are compared exactly; the lines are not
    // trimmed.
    const StatementLines expected = {"SELECT T.*  FROM (", kCaller, ") T ", kWhere, kSilvaLine, kOrderBy,
                                     " AND ATIVO = 1 "};
    EXPECT_EQ(result.lines, expected);
}

// The status line is part of the same statement, so a parameter it names is avoided just like one
// in the caller's text.
TEST(ReplaceFilter, StatusLineCountsWhenNamingTheParameter) {
    const FilteredStatement result =
        replaceFilter(assembleReportStatement(kCaller), searchFor("x"), std::string(" AND X = :pesquisa_palavra "));
    EXPECT_EQ(result.parameter.name, "pesquisa_palavra_2");
}

struct StatusCase {
    const char *name;
    bool ativos;
    bool inativos;
    // An empty text and no value are different results: both boxes ticked give a line that
    // restricts nothing, neither box ticked gives no line at all.
    std::optional<std::string> line;
};

class StatusConditionLine : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusConditionLine, FollowsTheCheckBoxes) {
    // The column name appears without quotes in this line, unlike in the filter line.
    EXPECT_EQ(statusConditionLine("ATIVO", GetParam().ativos, GetParam().inativos), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Boxes, StatusConditionLine,
                         testing::Values(StatusCase{"only_active", true, false, " AND ATIVO = 1 "},
                                         StatusCase{"only_inactive", false, true, " AND ATIVO = 0 "},
                                         StatusCase{"both", true, true, ""},
                                         StatusCase{"neither", false, false, std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::lookup
