// LibreOffice opens what our XLSX writer writes: the workbook is converted
// headless to CSV, one file per sheet, and the cells read as expected.
// Skipped where LibreOffice (Debian libreoffice-calc-nogui) is not installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/spreadsheet/xlsx_writer.h"
#include "test_sources.h"
#include "workbook_dump.h"

namespace conferencia::spreadsheet {
namespace {

using namespace testing;
namespace fs = std::filesystem;

constexpr const char *kSoffice = "/usr/bin/soffice";

std::string readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(LibreOfficeTest, OpensOurWorkbookWithEverySheet) {
    if (!fs::exists(kSoffice)) GTEST_SKIP() << "LibreOffice is not installed";
    ScratchFolder folder;
    TableSource titles("Títulos & <Cia>",
                       {{"Razão", ColumnKind::Text, 100},
                        {"Valor", ColumnKind::Money, 80},
                        {"Emissão", ColumnKind::Date, 80},
                        {"Criação", ColumnKind::DateTime, 120}},
                       {{text("Ação \"x\" & <y>"), num(1234.5), when(45322), when(45322.5)},
                        {null(), num(-0.05), null(), text("fim")}},
                       {FooterCell::none(), FooterCell::sum(1234.45)});
    TableSource other("Outra", {{"N", ColumnKind::Integer, 0}}, {{num(7)}});
    const fs::path book = folder / "livro.xlsx";
    writeXlsx(book, {&titles, &other});

    // The last option (-1) writes every sheet as "<name>-<sheet>.csv".
    const std::string command = std::string("LC_ALL=C.UTF-8 ") + kSoffice + " -env:UserInstallation=file://" +
                                (folder / "perfil").string() +
                                " --headless --norestore --convert-to "
                                "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1'"
                                " --outdir '" + (folder / "csv").string() + "' '" + book.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(readFile(folder / "csv" / "livro-Títulos & <Cia>.csv"),
              "Razão,Valor,Emissão,Criação\n"
              "\"Ação \"\"x\"\" & <y>\",1234.5,01/31/2024,01/31/2024 12:00:00\n"
              ",-0.05,,fim\n"
              ",1234.45,,\n");
    EXPECT_EQ(readFile(folder / "csv" / "livro-Outra.csv"), "N\n7\n");
}

}  // namespace
}  // namespace conferencia::spreadsheet
