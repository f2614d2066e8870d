/*
 * Pins how marker comments are found in a statement that is held as a list of entries. A table row
 * supplies the entries and the expected zero-based position of both markers, and the one test body
 * searches the same entries twice, once per marker. Running both searches on one input also shows
 * that a marker is not mistaken for the other.
 */
#include "lookup/composition/markers.h"

#include <gtest/gtest.h>

namespace conferencia::lookup {
namespace {

struct MarkerCase {
    const char *name;
    StatementLines lines;
    // nullopt means no entry holds the marker; 0 is a real hit on the first entry.
    std::optional<size_t> where;
    std::optional<size_t> orderBy;
};

class FindMarker : public testing::TestWithParam<MarkerCase> {};

TEST_P(FindMarker, LastLineContainingTheMarkerWins) {
    EXPECT_EQ(findMarker(GetParam().lines, kWhereMarker), GetParam().where);
    EXPECT_EQ(findMarker(GetParam().lines, kOrderByMarker), GetParam().orderBy);
}

// Positions count entries, not physical lines. In several_lines_last_counts the WHERE marker is in
// entries 0, 1 and 3, so 3 is expected, while ORDER BY is in 1 (after an embedded line break) and
// 4, so 4 is expected.
INSTANTIATE_TEST_SUITE_P(
    Statements, FindMarker,
    testing::Values(
        MarkerCase{"no_marker", {"select * from t"}, std::nullopt, std::nullopt},
        MarkerCase{"empty_statement", {}, std::nullopt, std::nullopt},
        MarkerCase{"assembled_layout",
                   {"SELECT * FROM (", "select 1", ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}, 3, 4},
        MarkerCase{"marker_inside_a_longer_line",
                   {"select 1 /* Clausula WHERE */ from dual", "x"}, 0, std::nullopt},
        MarkerCase{"several_lines_last_counts",
                   {"/* Clausula WHERE */", "select /* Clausula WHERE */ 1\n/* Clausula ORDER BY */", ")",
                    "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\""},
                   3, 4},
        MarkerCase{"case_sensitive", {"/* clausula where */", "/* CLAUSULA ORDER BY */"}, std::nullopt,
                   std::nullopt},
        MarkerCase{"markers_are_distinct_texts", {"/* Clausula ORDER BY */"}, std::nullopt, 0}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::lookup
