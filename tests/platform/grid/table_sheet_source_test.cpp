#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/date_time.h"
#include "platform/grid/table_sheet_source.h"
#include "platform/spreadsheet/xlsx_writer.h"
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

namespace {

// The footer row of a workbook is what a spreadsheet's SUM() over the
// cells above gives, also where each cell's displayed cents would not add up.
TEST(SheetSourceFooter, WorkbookFooterEqualsTheSumOfTheCellsAbove) {
    TableSession session;
    session.table->columns = {{"VALOR", db::FieldType::Float}};
    std::vector<std::vector<TestValue>> rows;
    for (int i = 0; i < 3000; ++i) rows.push_back({i % 3 == 0 ? 1234.567 : 0.004 + i * 0.001});
    session.table->setRows(rows);
    auto query = session.open({{"VALOR", ",0.00"}});
    auto sheet = makeQuerySheetSource(*query, {spec("Valor", "VALOR", true)}, "Somas");

    const auto folder = std::filesystem::temp_directory_path() / ("footer_sum_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "somas.xlsx";
    spreadsheet::writeXlsx(file, {sheet.get()});
    const auto script = folder / "check.py";
    std::ofstream(script) << R"(import sys, math, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
values = [r[0] for r in ws.iter_rows(min_row=2, values_only=True)]
cells, footer = values[:-1], values[-1]
print(len(cells), abs(footer - math.fsum(cells)) < 1e-6, '%.2f' % footer == '%.2f' % math.fsum(cells))
)";
    const auto out = folder / "check.out";
    const int status = std::system(("/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' >'" +
                                    out.string() + "' 2>&1").c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove_all(folder);
    EXPECT_EQ(status, 0) << text.str();
    EXPECT_EQ(text.str(), "3000 True True\n");
}

}  // namespace
