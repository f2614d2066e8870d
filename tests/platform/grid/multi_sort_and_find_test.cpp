#include <gtest/gtest.h>

#include "platform/db/date_time.h"
#include "platform/grid/result_table.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;

namespace {

const NumberSeparators kBrazil{".", ","};

// Titles of a receivables list: customer, document, due date, value.
class SortAndFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.table->columns = {{"CLIENTE", db::FieldType::Text},
                                  {"DOCUMENTO", db::FieldType::Text},
                                  {"VENCIMENTO", db::FieldType::DateTime},
                                  {"VALOR", db::FieldType::Float}};
        session.table->setRows({
            {std::string("MARIA CONCEIÇÃO"), std::string("F010744"), Day{db::toDateTime(2026, 1, 3)}, 150.0},
            {std::string("José"), std::string("F010745"), Day{db::toDateTime(2026, 1, 5)}, 80.0},
            {std::string("maria conceicao"), std::string("F010746"), Day{db::toDateTime(2026, 1, 3)}, 1234.5},
            {std::string("José"), std::string("D2"), TestValue{}, 80.0},
            {std::string("Ana"), TestValue{}, Day{db::toDateTime(2026, 2, 1)}, -10.0},
        });
        query = session.open({{"valor", ",0.00"}});
        table.setSeparators(kBrazil);
        table.setColumns({spec("Cliente", "cliente"), spec("Documento", "documento"), spec("Vencimento", "vencimento"),
                          spec("Valor", "valor", true)});
        table.setQuery(query.get());
    }

    std::vector<std::string> column(size_t c) const {
        std::vector<std::string> out;
        for (size_t r = 0; r < table.rowCount(); ++r) out.push_back(table.text(r, c));
        return out;
    }

    TableSession session;
    std::unique_ptr<db::Query> query;
    ResultTable table;
};

TEST_F(SortAndFindTest, SecondKeyOrdersTheRowsEqualInTheFirst) {
    struct Case {
        const char *what;
        std::vector<SortKey> keys;
        std::vector<std::string> documents;
    };
    const Case cases[] = {
        {"customer up, value down: Maria's two rows (same name folded) by value",
         {{0, true}, {3, false}},
         {"", "F010745", "D2", "F010746", "F010744"}},
        {"value down, customer up: the two 80,00 rows stay in result order (same customer)",
         {{3, false}, {0, true}},
         {"F010746", "F010744", "F010745", "D2", ""}},
        {"due date up (null first), value up",
         {{2, true}, {3, true}},
         {"D2", "F010744", "F010746", "F010745", ""}},
        {"due date down (null last), document down",
         {{2, false}, {1, false}},
         {"", "F010745", "F010746", "F010744", "D2"}},
        {"a column named twice counts once", {{0, true}, {0, false}, {3, true}}, {"", "F010745", "D2", "F010744", "F010746"}},
        {"no keys: the result's order", {}, {"F010744", "F010745", "F010746", "D2", ""}},
    };
    for (const Case &c : cases) {
        table.sortBy(c.keys);
        EXPECT_EQ(column(1), c.documents) << c.what;
    }
    table.sortBy({{0, true}, {0, false}, {9, true}, {3, true}});
    EXPECT_EQ(table.sortKeys(), (std::vector<SortKey>{{0, true}, {3, true}})) << "duplicates and unknown columns dropped";
    EXPECT_EQ(table.sortColumn(), 0);
}

TEST_F(SortAndFindTest, SortingKeepsFiltersAndFooters) {
    table.setFindText("jose", {0, 1, 2, 3});
    table.sortBy({{1, true}, {3, true}});
    EXPECT_EQ(column(1), (std::vector<std::string>{"D2", "F010745"}));
    EXPECT_EQ(table.footerText(3), "160,00");
}

TEST_F(SortAndFindTest, FindNarrowsToRowsHoldingTheTextInAnyColumn) {
    struct Case {
        const char *text;
        std::vector<size_t> columns;
        std::vector<std::string> documents;
        const char *total;
    };
    const Case cases[] = {
        {"conceição", {0, 1, 2, 3}, {"F010744", "F010746"}, "1.384,50"},  // accents and case ignored both ways
        {"JOSE", {0, 1, 2, 3}, {"F010745", "D2"}, "160,00"},
        {"03/01/2026", {0, 1, 2, 3}, {"F010744", "F010746"}, "1.384,50"},  // the date as shown
        {"1.234,5", {0, 1, 2, 3}, {"F010746"}, "1.234,50"},                // money as shown, with its separators
        {"-10", {0, 1, 2, 3}, {""}, "-10,00"},
        {"0107", {0, 1, 2, 3}, {"F010744", "F010745", "F010746"}, "1.464,50"},
        {"0107", {0, 2, 3}, {}, "0,00"},  // only the columns given are looked in
        {"nada disso", {0, 1, 2, 3}, {}, "0,00"},
        {"", {0, 1, 2, 3}, {"F010744", "F010745", "F010746", "D2", ""}, "1.534,50"},
    };
    for (const Case &c : cases) {
        table.setFindText(c.text, c.columns);
        EXPECT_EQ(column(1), c.documents) << c.text;
        EXPECT_EQ(table.footerText(3), c.total) << c.text;
    }
}

TEST_F(SortAndFindTest, TypingOnNarrowsAndDeletingWidensAgain) {
    table.sortBy({{3, false}});
    const std::pair<const char *, std::vector<std::string>> steps[] = {
        {"a", {"F010746", "F010744", ""}},
        {"an", {""}},
        {"ana", {""}},
        {"a", {"F010746", "F010744", ""}},
        {"ma", {"F010746", "F010744"}},
        {"maria c", {"F010746", "F010744"}},
        {"", {"F010746", "F010744", "F010745", "D2", ""}},
    };
    for (const auto &[text, documents] : steps) {
        table.setFindText(text, {0, 1, 2, 3});
        EXPECT_EQ(column(1), documents) << text;
    }
}

TEST_F(SortAndFindTest, FindWorksWithColumnFiltersAndSurvivesANewResult) {
    ColumnFilter f;
    f.condition = parseCondition(">100", ValueKind::Money, kBrazil);
    ASSERT_TRUE(f.condition);
    table.setFilter(3, f);
    table.setFindText("maria", {0, 1, 2, 3});
    EXPECT_EQ(column(1), (std::vector<std::string>{"F010744", "F010746"}));
    table.clearFilters();
    EXPECT_EQ(column(1), (std::vector<std::string>{"F010744", "F010746"})) << "the find stays without filters";
    table.refresh();
    EXPECT_EQ(table.rowCount(), 2u) << "and after the query is read again";
    table.setColumns(table.columns());
    EXPECT_EQ(table.rowCount(), 5u) << "new columns drop it";
    EXPECT_EQ(table.findText(), "");
}

}  // namespace
