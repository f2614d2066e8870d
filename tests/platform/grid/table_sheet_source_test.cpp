#include <gtest/gtest.h>

#include "platform/db/date_time.h"
#include "platform/grid/table_sheet_source.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;
using spreadsheet::CellValue;
using spreadsheet::ColumnKind;

namespace {

class SheetSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.table->columns = {{"NOME", db::FieldType::Text},
                                  {"VALOR", db::FieldType::Float},
                                  {"DATA", db::FieldType::DateTime},
                                  {"CHAVE", db::FieldType::Integer}};
        session.table->setRows({
            {std::string("b"), 2.5, Day{db::toDateTime(2024, 1, 2)}, int64_t{20}},
            {std::string("a"), 1.25, Day{db::toDateTime(2024, 1, 1, 8, 0, 0)}, int64_t{10}},
            {std::string("c"), TestValue{}, TestValue{}, int64_t{30}},
        });
        query = session.open({{"VALOR", ",0.00"}});
        columns = {spec("Nome", "NOME"), spec("Valor", "VALOR", true), spec("Data", "DATA"), spec("Chave", "CHAVE")};
        columns[0].width = 120;
    }
    TableSession session;
    std::unique_ptr<db::Query> query;
    std::vector<ColumnSpec> columns;
};

TEST_F(SheetSourceTest, QuerySourceLaysOutCaptionsKindsWidthsCellsAndFooter) {
    auto sheet = makeQuerySheetSource(*query, columns, "Títulos");
    EXPECT_EQ(sheet->sheetName(), "Títulos");
    ASSERT_EQ(sheet->columns().size(), 4u);
    EXPECT_EQ(sheet->columns()[0].caption, "Nome");
    EXPECT_EQ(sheet->columns()[0].widthPixels, 120);
    EXPECT_EQ(sheet->columns()[1].widthPixels, kDefaultColumnWidth);
    EXPECT_EQ(sheet->columns()[0].kind, ColumnKind::Text);
    EXPECT_EQ(sheet->columns()[1].kind, ColumnKind::Money);
    EXPECT_EQ(sheet->columns()[2].kind, ColumnKind::DateTime);
    EXPECT_EQ(sheet->columns()[3].kind, ColumnKind::Integer);
    ASSERT_EQ(sheet->rowCount(), 3u);
    EXPECT_EQ(sheet->cell(0, 0).text, "b");
    EXPECT_EQ(sheet->cell(0, 1).type, CellValue::Type::Number);
    EXPECT_EQ(sheet->cell(0, 1).number, 2.5);
    EXPECT_EQ(sheet->cell(1, 2).type, CellValue::Type::DateTime);
    EXPECT_EQ(sheet->cell(1, 2).number, db::toDateTime(2024, 1, 1, 8, 0, 0));
    EXPECT_EQ(sheet->cell(2, 1).type, CellValue::Type::Null);
    auto footer = sheet->footer();
    ASSERT_EQ(footer.size(), 4u);
    EXPECT_FALSE(footer[0].present);
    EXPECT_TRUE(footer[1].present);
    EXPECT_EQ(footer[1].value, 3.75);
    EXPECT_EQ(footer[1].format, ColumnKind::Money);
}

TEST_F(SheetSourceTest, TableSourceFollowsTheViewsOrderAndFilter) {
    ResultTable table;
    table.setColumns(columns);
    table.setQuery(query.get());
    table.sort(3, false);
    ColumnFilter f;
    f.condition = parseCondition("<30", ValueKind::Integer, table.separators());
    table.setFilter(3, f);
    auto sheet = makeSheetSource(table, "x");
    ASSERT_EQ(sheet->rowCount(), 2u);
    EXPECT_EQ(sheet->cell(0, 0).text, "b");
    EXPECT_EQ(sheet->cell(1, 0).text, "a");
    EXPECT_EQ(sheet->footer()[1].value, 3.75);
}

TEST_F(SheetSourceTest, NoFooterWhenNoColumnAsksForOne) {
    columns[1].footerSum = false;
    auto sheet = makeQuerySheetSource(*query, columns, "x");
    EXPECT_TRUE(sheet->footer().empty());
}

}  // namespace
