// Workbooks open ready to use: the header row frozen and an autofilter over
// the header and data rows, the footer left out. Read back with openpyxl and
// xlrd, and for XLS also through LibreOffice, which takes the filter from
// the sheet's _FilterDatabase name.

#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>

#include "platform/spreadsheet/xls_writer.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "test_sources.h"
#include "workbook_dump.h"

namespace conferencia::spreadsheet {
namespace {

using namespace testing;
namespace fs = std::filesystem;

constexpr const char *kSoffice = "/usr/bin/soffice";

std::string sheetViews(const fs::path &file) {
    const std::string command =
        "/usr/bin/python3 '" SPREADSHEET_TEST_DIR "/dump_sheet_view.py' '" + file.string() + "' 2>&1";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << output;
    return output;
}

// Three data rows under the header and a footer of totals; an empty table;
// a sheet name with an apostrophe, which the defined name must quote.
struct Tables {
    TableSource titles{"Títulos",
                       {{"Cliente", ColumnKind::Text, 100}, {"Valor", ColumnKind::Money, 80}, {"Saldo", ColumnKind::Money, 80}},
                       {{text("A"), num(1), num(10)}, {text("B"), num(2), num(20)}, {text("C"), num(3), num(30)}},
                       {FooterCell::none(), FooterCell::sum(6), FooterCell::sum(60)}};
    TableSource empty{"D'Ávila", {{"Cliente", ColumnKind::Text, 0}}, {}};
    std::vector<const SheetSource *> all() const { return {&titles, &empty}; }
};

TEST(SheetViewTest, XlsxFreezesTheHeaderAndFiltersTheDataRowsOnly) {
    ScratchFolder folder;
    Tables tables;
    writeXlsx(folder / "livro.xlsx", tables.all());
    EXPECT_EQ(sheetViews(folder / "livro.xlsx"),
              "Títulos|frozen=A2|filter=A1:C4|name='Títulos'!$A$1:$C$4\n"
              "D'Ávila|frozen=A2|filter=A1:A1|name='D''Ávila'!$A$1:$A$1\n");
}

TEST(SheetViewTest, XlsFreezesTheHeaderAndNamesTheFilterBlock) {
    ScratchFolder folder;
    Tables tables;
    writeXls(folder / "livro.xls", tables.all());
    EXPECT_EQ(sheetViews(folder / "livro.xls"),
              "Títulos|frozen=A2|filter=?|name=Títulos!$A$1:$C$4(hidden)\n"
              "D'Ávila|frozen=A2|filter=?|name=D'Ávila!$A$1:$A$1(hidden)\n");
}

// A table continued on further sheets: each sheet filters its own rows, and
// only the last one has the footer outside its block.
TEST(SheetViewTest, EveryContinuationSheetHasItsOwnFilter) {
    ScratchFolder folder;
    TableSource rows("Lista", {{"N", ColumnKind::Integer, 0}}, {{num(1)}, {num(2)}, {num(3)}, {num(4)}},
                     {FooterCell::sum(10, ColumnKind::Integer)});
    WriteOptions options;
    options.maxRowsPerSheet = 4;
    writeXlsx(folder / "livro.xlsx", {&rows}, {}, options);
    writeXls(folder / "livro.xls", {&rows}, {}, options);
    const std::string xlsx = sheetViews(folder / "livro.xlsx");
    EXPECT_NE(xlsx.find("Lista|frozen=A2|filter=A1:A4|name='Lista'!$A$1:$A$4\n"), std::string::npos) << xlsx;
    EXPECT_NE(xlsx.find("|frozen=A2|filter=A1:A2|name='Lista (2)'!$A$1:$A$2\n"), std::string::npos) << xlsx;
    const std::string xls = sheetViews(folder / "livro.xls");
    EXPECT_NE(xls.find("Lista|frozen=A2|filter=?|name=Lista!$A$1:$A$4(hidden)\n"), std::string::npos) << xls;
}

TEST(SheetViewTest, LibreOfficeOpensTheXlsWithItsFilterAndFrozenHeader) {
    if (!fs::exists(kSoffice)) GTEST_SKIP() << "LibreOffice is not installed";
    ScratchFolder folder;
    Tables tables;
    writeXls(folder / "livro.xls", tables.all());
    const std::string command = std::string("LC_ALL=C.UTF-8 ") + kSoffice + " -env:UserInstallation=file://" +
                                (folder / "perfil").string() + " --headless --norestore --convert-to xlsx --outdir '" +
                                (folder / "saida").string() + "' '" + (folder / "livro.xls").string() +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string view = sheetViews(folder / "saida" / "livro.xlsx");
    EXPECT_NE(view.find("Títulos|frozen=A2|filter=A1:C4|"), std::string::npos) << view;
}

}  // namespace
}  // namespace conferencia::spreadsheet
