/*
 * Pins how the ROWID column is recognised and kept out of the list of searchable columns.
 * Recognition ignores case but wants the whole name, without blanks or a table prefix. The table
 * then checks the remaining names together with the preselected one, whose position has to be
 * shifted when a column before it is removed.
 */
#include "lookup/composition/rowid_column.h"

#include <gtest/gtest.h>

namespace conferencia::lookup {
namespace {

TEST(IsRowIdColumn, ComparesTheUpperCasedNameExactly) {
    EXPECT_TRUE(isRowIdColumn("ROWID"));
    EXPECT_TRUE(isRowIdColumn("rowid"));
    EXPECT_TRUE(isRowIdColumn("RowId"));
    EXPECT_FALSE(isRowIdColumn(" ROWID"));
    EXPECT_FALSE(isRowIdColumn("T.ROWID"));
    EXPECT_FALSE(isRowIdColumn("ROWID_"));
    EXPECT_FALSE(isRowIdColumn(""));
}

struct ColumnsCase {
    const char *name;
    std::vector<std::string> columns;
    // One-based and counted over columns, ROWID included, whereas selected is zero-based and
    // counted over names.
    int defaultField;
    std::vector<std::string> names;
    std::optional<size_t> selected;
};

class SearchColumnsTable : public testing::TestWithParam<ColumnsCase> {};

TEST_P(SearchColumnsTable, LeavesRowIdOutAndKeepsTheSelection) {
    const SearchColumns result = searchColumnsWithoutRowId(GetParam().columns, GetParam().defaultField);
    EXPECT_EQ(result.names, GetParam().names);
    EXPECT_EQ(result.selected, GetParam().selected);
}

// With ROWID first and default 2, CODIGO is at index 1 and moves to 0 after the removal. Of two
// ROWID columns only the later goes, so default 1 still selects the first. A default of 0, past
// the end or on the removed column selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Results, SearchColumnsTable,
    testing::Values(
        ColumnsCase{"no_rowid", {"CODIGO", "NOME"}, 2, {"CODIGO", "NOME"}, 1},
        ColumnsCase{"rowid_first_default_second", {"ROWID", "CODIGO", "NOME"}, 2, {"CODIGO", "NOME"}, 0},
        ColumnsCase{"rowid_after_selection", {"CODIGO", "rowid", "NOME"}, 1, {"CODIGO", "NOME"}, 0},
        ColumnsCase{"default_is_rowid", {"ROWID", "CODIGO"}, 1, {"CODIGO"}, std::nullopt},
        ColumnsCase{"only_last_rowid_removed", {"ROWID", "A", "RowId"}, 1, {"ROWID", "A"}, 0},
        ColumnsCase{"default_out_of_range", {"CODIGO", "NOME"}, 3, {"CODIGO", "NOME"}, std::nullopt},
        ColumnsCase{"default_zero", {"CODIGO"}, 0, {"CODIGO"}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::lookup
