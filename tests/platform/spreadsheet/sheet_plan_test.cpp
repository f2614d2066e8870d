#include "platform/spreadsheet/sheet_plan.h"

#include <gtest/gtest.h>

#include "platform/spreadsheet/sheet_names.h"
#include "test_sources.h"

namespace conferencia::spreadsheet {
namespace {

using testing::GeneratedSource;
using testing::TestCell;

struct PlanCase {
    const char *name;
    std::size_t rows;
    std::size_t rowsPerSheet;
    bool footer;
    std::vector<std::size_t> expectedRowsPerSheet;
};

class SheetPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SheetPlanTest, SplitsRowsWithoutLosingAny) {
    const PlanCase &c = GetParam();
    std::vector<FooterCell> footer;
    if (c.footer) footer = {FooterCell::sum(1)};
    GeneratedSource source("Dados", {{"Valor", ColumnKind::Money, 0}}, c.rows,
                           [](std::size_t, std::size_t) { return TestCell{}; }, footer);
    const auto parts = planSheets({&source}, c.rowsPerSheet);

    std::vector<std::size_t> counts;
    std::size_t next = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        counts.push_back(parts[i].rowCount);
        EXPECT_EQ(parts[i].firstRow, next) << "sheet " << i;
        next += parts[i].rowCount;
        const bool last = i + 1 == parts.size();
        EXPECT_EQ(!parts[i].footer.empty(), c.footer && last) << "sheet " << i;
        const std::size_t used = 1 + parts[i].rowCount + parts[i].footer.size();
        EXPECT_LE(used, c.rowsPerSheet) << "sheet " << i;
    }
    EXPECT_EQ(counts, c.expectedRowsPerSheet);
    EXPECT_EQ(next, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SheetPlanTest,
    ::testing::Values(PlanCase{"EmptyTableStillHasOneSheet", 0, 5, true, {0}},
                      PlanCase{"FitsExactlyWithoutFooter", 4, 5, false, {4}},
                      PlanCase{"OneRowTooManyWithoutFooter", 5, 5, false, {4, 1}},
                      PlanCase{"FooterNeedsTheLastRow", 4, 5, true, {3, 1}},
                      PlanCase{"FooterFitsBehindThreeRows", 3, 5, true, {3}},
                      PlanCase{"SeveralFullSheets", 10, 5, true, {4, 4, 2}},
                      PlanCase{"XlsLimitWithoutFooter", 65'535, 65'536, false, {65'535}},
                      PlanCase{"XlsLimitPlusOne", 65'536, 65'536, false, {65'535, 1}},
                      PlanCase{"XlsxLimitWithFooter", 1'048'575, 1'048'576, true, {1'048'574, 1}},
                      PlanCase{"XlsxLimitPlusOne", 1'048'576, 1'048'576, false, {1'048'575, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SheetPlanNames, ContinuationSheetsAreNumbered) {
    GeneratedSource source("Títulos", {{"Valor", ColumnKind::Money, 0}}, 7,
                           [](std::size_t, std::size_t) { return TestCell{}; });
    const auto parts = planSheets({&source}, 4);
    std::vector<std::string> names;
    for (const auto &part : parts) names.push_back(part.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Títulos", "Títulos (2)", "Títulos (3)"}));
}

TEST(SheetPlanFooter, AbsentEntriesMeanNoFooterRow) {
    GeneratedSource source("A", {{"Valor", ColumnKind::Money, 0}}, 1,
                           [](std::size_t, std::size_t) { return TestCell{}; },
                           {FooterCell::none(), FooterCell::sum(3)});
    EXPECT_TRUE(effectiveFooter(source).empty()) << "the only present entry lies past the last column";
}

struct NameCase {
    const char *name;
    std::vector<std::string> wanted;
    std::vector<std::string> expected;
};

class SheetNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SheetNamesTest, ClaimsAcceptableUniqueNames) {
    SheetNames names;
    std::vector<std::string> got;
    for (const auto &wanted : GetParam().wanted) got.push_back(names.claim(wanted));
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SheetNamesTest,
    ::testing::Values(
        NameCase{"ForbiddenCharacters", {"a/b:c*d?e[f]g\\h"}, {"a_b_c_d_e_f_g_h"}},
        NameCase{"Empty", {""}, {"Sheet"}},
        NameCase{"Apostrophes", {"'x'"}, {"_x_"}},
        NameCase{"ExactlyThirtyOneWithAccents", {"Títulos a Receber (Faturamento)"}, {"Títulos a Receber (Faturamento)"}},
        NameCase{"CutToThirtyOneCharactersNotBytes",
                 {"Créditos Indefinidos e muito mais texto"},
                 {"Créditos Indefinidos e muito ma"}},
        NameCase{"DuplicatesIgnoreCaseAlsoForAccents",
                 {"Devolução  Vendas", "DEVOLUÇÃO  VENDAS", "devolução  vendas"},
                 {"Devolução  Vendas", "DEVOLUÇÃO  VENDAS (2)", "devolução  vendas (3)"}},
        NameCase{"SuffixOfALongNameStillFits",
                 {"Uma aba com um nome bem mais longo", "Uma aba com um nome bem mais longo"},
                 {"Uma aba com um nome bem mais lo", "Uma aba com um nome bem mai (2)"}},
        NameCase{"NumberedNameAlreadyTaken", {"A (2)", "A", "A"}, {"A (2)", "A", "A (3)"}},
        NameCase{"MalformedUtf8IsReplaced", {"ab\xff"}, {"ab\xEF\xBF\xBD"}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::spreadsheet
