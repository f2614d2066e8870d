/*
 * Pins the layout that later steps rely on: an opening line, the caller's statement, a closing
 * line, then the WHERE and ORDER BY markers in that order. An order line follows the markers only
 * if a field remains after trimming. The report variant has the same five entries but gives the
 * subquery an alias.
 */
#include "lookup/composition/statement_assembly.h"

#include <gtest/gtest.h>

namespace conferencia::lookup {
namespace {

// Holds line breaks on purpose: the statement must stay a single entry and not be split at them.
const std::string kCallerSql = "select codigo, nome\n  from empresa\n where ativo = 1";

TEST(AssembleStatement, WrapsTheCallerStatementAsOneEntry) {
    const StatementLines expected = {"SELECT * FROM (", kCallerSql, ")", "/* Clausula WHERE */",
                                     "/* Clausula ORDER BY */"};
    EXPECT_EQ(assembleStatement(kCallerSql), expected);
}

struct OrderFieldCase {
    const char *name;
    std::string orderField;
    // nullopt means that the list ends at the ORDER BY marker.
    std::optional<std::string> orderLine;
};

class AssembleWithOrderField : public testing::TestWithParam<OrderFieldCase> {};

TEST_P(AssembleWithOrderField, AddsTheOrderLineOnlyForAField) {
    StatementLines expected = {"SELECT * FROM (", kCallerSql, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"};
    if (GetParam().orderLine) expected.push_back(*GetParam().orderLine);
    EXPECT_EQ(assembleStatement(kCallerSql, GetParam().orderField), expected);
}

// A field of blanks counts as no field, since trimming leaves it empty; otherwise a quoted blank
// name would be ordered by.
INSTANTIATE_TEST_SUITE_P(
    Fields, AssembleWithOrderField,
    testing::Values(OrderFieldCase{"none", "", std::nullopt},
                    OrderFieldCase{"plain", "NOME", "ORDER BY \"NOME\""},
                    OrderFieldCase{"surrounding_blanks_trimmed", "  NOME \t", "ORDER BY \"NOME\""},
                    OrderFieldCase{"only_blanks_is_none", "   ", std::nullopt},
                    OrderFieldCase{"quote_doubled", "A\"B", "ORDER BY \"A\"\"B\""}),
    [](const auto &info) { return std::string(info.param.name); });

// The double blank before FROM and the blank after T are part of the compared text.
TEST(AssembleReportStatement, UsesTheAliasedWrapping) {
    const StatementLines expected = {"SELECT T.*  FROM (", kCallerSql, ") T ", "/* Clausula WHERE */",
                                     "/* Clausula ORDER BY */"};
    EXPECT_EQ(assembleReportStatement(kCallerSql), expected);
}

}  // namespace
}  // namespace conferencia::lookup
