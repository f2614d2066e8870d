#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "reconciliation/table_file.h"
#include "biff_fixture.h"
#include "reconciliation/table_readers.h"
#include "table_fixtures.h"

using namespace conferencia::reconciliation;

namespace {

// A row's texts from column A to its last cell, the gaps empty.
std::vector<std::string> texts(const TableRow &row) {
    std::vector<std::string> out(static_cast<size_t>(row.width()));
    for (const TableCell &cell : row.cells) out[static_cast<size_t>(cell.column - 1)] = cell.text;
    return out;
}

std::vector<std::vector<std::string>> cellsOf(const Table &table) {
    std::vector<std::vector<std::string>> cells;
    for (const TableRow &row : table.rows) cells.push_back(texts(row));
    return cells;
}

TEST(ParseCsv, TakesTheSeparatorOfTheFirstLine) {
    struct Case {
        const char *text;
        std::vector<std::vector<std::string>> cells;
    } cases[] = {
        {"conta;saldo\n1.1;10,00\n", {{"conta", "saldo"}, {"1.1", "10,00"}}},
        {"conta,saldo\n1.1,\"10,00\"\n", {{"conta", "saldo"}, {"1.1", "10,00"}}},
        {"conta\tsaldo\r\n1.1\t10,00\r\n", {{"conta", "saldo"}, {"1.1", "10,00"}}},
        {"\"a;b\";\"say \"\"hi\"\"\"\n", {{"a;b", "say \"hi\""}}},
        {"x;y", {{"x", "y"}}},
        {"Balancete de 2024\nconta,saldo\n1.1,\"10,00\"\n", {{"Balancete de 2024"}, {"conta", "saldo"}, {"1.1", "10,00"}}},
        {"conta;saldo\n1;\n", {{"conta", "saldo"}, {"1", ""}}},
        // The first line's count decides, not the lines below it.
        {"conta;saldo\n1,1,1;1,00\n", {{"conta", "saldo"}, {"1,1,1", "1,00"}}},
        {"conta;descri\xE7\xE3o, completa;saldo\n", {{"conta", "descrição, completa", "saldo"}}},
        {"conta,descri\xE7\xE3o;completa,saldo\n", {{"conta", "descrição;completa", "saldo"}}},
        {"conta\tdescri\xE7\xE3o; completa\tsaldo\n", {{"conta", "descrição; completa", "saldo"}}},
        // Separators inside quotes are not counted.
        {"\"a;b;c;d\",x,y\n", {{"a;b;c;d", "x", "y"}}},
        // A tie goes to ";", the separator of Excel's CSV under Brazilian settings.
        {"conta;saldo,final\n", {{"conta", "saldo,final"}}},
        {"conta\tsaldo,final\n", {{"conta\tsaldo", "final"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cellsOf(parseCsv(c.text)), c.cells);
    }
}

TEST(ParseCsv, NumbersRowsByTheLineTheyStartOn) {
    const Table table = parseCsv("a;b\n\n\"x\ny\";1\n3;4\n");
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].line, 1);
    EXPECT_EQ(table.rows[1].line, 3);  // the blank line 2 is no row
    EXPECT_EQ(table.rows[1].text(1), "x\ny");
    EXPECT_EQ(table.rows[2].line, 5);
}

TEST(ParseCsv, ReadsUtf8AndWindows1252AndDropsTheBom) {
    EXPECT_EQ(parseCsv("\xEF\xBB\xBF" "Descrição;1\n").rows.at(0).text(1), "Descrição");
    EXPECT_EQ(parseCsv("Descri\xE7\xE3o;1\n").rows.at(0).text(1), "Descrição");
    // Excel's CSV on Windows: Windows-1252, where 0x80..0x9F are signs, not controls.
    const Table table = parseCsv("Conta;Descri\xE7\xE3o;Saldo\r\n"
                                 "1.1.2.01;Clientes \x96 Maring\xE1;\x80 1.234,56\r\n"
                                 "2.1.1.05;\x93" "Adiantamentos\x94 \x85;\x97\r\n");
    EXPECT_EQ(cellsOf(table), (std::vector<std::vector<std::string>>{
                                  {"Conta", "Descrição", "Saldo"},
                                  {"1.1.2.01", "Clientes – Maringá", "€ 1.234,56"},
                                  {"2.1.1.05", "“Adiantamentos” …", "—"},
                              }));
    // Bytes of 0xA0..0xBF alone are Windows-1252 too, though no UTF-8 lead byte comes with them.
    EXPECT_EQ(cellsOf(parseCsv("1.1;Nota n\xBA 5;\xA0" "10,00\r\n")),
              (std::vector<std::vector<std::string>>{{"1.1", "Nota nº 5", "\xC2\xA0" "10,00"}}));
    EXPECT_EQ(cellsOf(parseCsv("1\xAA;2\xB0;\xBF\n")), (std::vector<std::vector<std::string>>{{"1ª", "2°", "¿"}}));
}

// Excel's "Texto Unicode (*.txt)": UTF-16 little-endian with its mark, tabs, CRLF.
TEST(ReadTableFile, ReadsExcelsUnicodeText) {
    const auto file = testing::fixtureFolder("unicode-text") / "balancete.txt";
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : std::u16string(u"Conta\tDescrição\tSaldo\r\n1.1.2.01\tClientes – Maringá\t1.234,56\r\n"))
        bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    testing::writeTextFile(file, bytes);
    EXPECT_EQ(cellsOf(readTableFile(file)), (std::vector<std::vector<std::string>>{
                                                 {"Conta", "Descrição", "Saldo"},
                                                 {"1.1.2.01", "Clientes – Maringá", "1.234,56"},
                                             }));
}

TEST(ReadTableFile, CsvThatCannotBeTextIsRefusedNamingTheFileAndThePlace) {
    const auto folder = testing::fixtureFolder("csv-encodings");
    std::string utf16 = "";
    for (const char c : std::string("conta;saldo\r\n1;2\r\n")) utf16 += std::string{c, '\0'};
    struct Case {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"unicode.csv", utf16,
         "está em UTF-16 sem a marca BOM; salve-o no Excel como \"CSV (separado por vírgulas)\" ou \"CSV UTF-8\""},
        {"marca.csv", "\xEF\xBB\xBF" "conta;saldo\r\n1;Maring\xE1\r\n",
         "começa com a marca BOM do UTF-8 mas não é UTF-8 válido (linha 2, coluna 9, byte E1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / c.name;
        testing::writeTextFile(file, c.bytes);
        try {
            readTableFile(file);
            FAIL() << "no error";
        } catch (const TableFileError &e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(ParseCsv, AnUnclosedQuoteNamesItsLine) {
    try {
        parseCsv("a;b\n1;\"x\n2;3\n");
        FAIL() << "no error";
    } catch (const TableFileError &e) {
        EXPECT_NE(std::string(e.what()).find("linha 2"), std::string::npos) << e.what();
    }
}

TEST(ParseCsv, StopsAfterMaxRows) {
    EXPECT_EQ(parseCsv("1\n2\n3\n4\n", 2).rows.size(), 2u);
}

TEST(ReadTableFile, RefusesOtherExtensionsAndMissingFiles) {
    EXPECT_THROW(readTableFile("/tmp/balancete.pdf"), TableFileError);
    EXPECT_THROW(readTableFile("/nonexistent/balancete.csv"), TableFileError);
}

// The same table written by openpyxl and by the product's own XLSX and XLS
// writers reads back cell for cell.
TEST(ReadTableFile, ReadsWorkbooksAsTheirCellsShow) {
    const auto folder = testing::fixtureFolder("workbooks");
    const std::pair<const char *, testing::WorkbookProducer> producers[] = {
        {"openpyxl.xlsx", testing::WorkbookProducer::Openpyxl},
        {"own.xlsx", testing::WorkbookProducer::OwnXlsx},
        {"own.xls", testing::WorkbookProducer::OwnXls},
    };
    for (const auto &[name, producer] : producers) {
        SCOPED_TRACE(name);
        const auto file = folder / name;
        ASSERT_TRUE(testing::writeWorkbookFixture(file, producer)) << "python3 with openpyxl is part of the test setup";
        const Table table = readTableFile(file);
        ASSERT_EQ(table.rows.size(), 4u);
        EXPECT_EQ(texts(table.rows[0]), (std::vector<std::string>{"Conta", "Descrição", "Saldo"}));
        EXPECT_EQ(table.rows[1].line, 2);
        EXPECT_EQ(texts(table.rows[1]), (std::vector<std::string>{"1.1.2.01", "Clientes", "1234,56"}));
        EXPECT_EQ(texts(table.rows[2]), (std::vector<std::string>{"11202", "Duplicatas ç", "-10"}));
        EXPECT_EQ(table.rows[3].line, 5);  // row 4 is empty
        EXPECT_EQ(texts(table.rows[3]), (std::vector<std::string>{"2.1.1", "", "7,5 C"}));
        EXPECT_EQ(readTableFile(file, 2).rows.size(), 2u);
    }
}

TEST(ParseXls, ReadsTheRecordsAccountingSystemsWrite) {
    const Table table = parseXls(testing::handBuiltXls(), 0);
    std::vector<std::vector<std::string>> expected = {
        {"Conta", "Descrição", "Saldo"},
        {"1.1.2.01", "Clientes Ü", "1234,56"},
        {"11202", "7", "-10"},
        {"2.1.1", "VERDADEIRO", "-7,5"},
    };
    EXPECT_EQ(cellsOf(table), expected);
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[3].line, 5);
}

// BIFF8 texts are UTF-16: a pair of surrogates is one character; one
// without its pair shows as U+FFFD instead of vanishing.
TEST(ParseXls, ReadsUtf16TextsAndMarksUnpairedSurrogates) {
    struct Case {
        const char *name;
        std::u16string units;
        std::string cell;
    };
    const Case cases[] = {
        {"accents and signs", u"Clientes – Maringá €", "Clientes – Maringá €"},
        {"a pair", u"a\xD83D\xDE00" u"b", "a😀b"},
        {"high surrogate before a letter", u"a\xD83D" u"b", "a\uFFFDb"},
        {"two high surrogates, then their low one", u"\xD83D\xD83D\xDE00", "\uFFFD😀"},
        {"lone low surrogate", u"a\xDE00", "a\uFFFD"},
        {"high surrogate at the end", u"ab\xD83D", "ab\uFFFD"},
    };
    for (const Case &c : cases) {
        const Table table = parseXls(testing::handBuiltXls(c.units), 0);
        ASSERT_EQ(table.rows.size(), 5u) << c.name;
        EXPECT_EQ(table.rows[4].line, 6) << c.name;
        EXPECT_EQ(table.rows[4].text(1), c.cell) << c.name;
    }
}

TEST(ParseXls, EveryCutOfTheFileIsRefusedOrRead) {
    const std::string file = testing::handBuiltXls();
    for (size_t size = 0; size < file.size(); size += 97) {
        try {
            (void)parseXls(std::string_view(file).substr(0, size), 0);
        } catch (const TableFileError &) {
        }
    }
}

// A formula's cell reads as the result the file keeps; without one (a
// program that writes formulas without calculating them) it is empty and
// marked, and its row is not blank.
TEST(ParseXlsx, AFormulaWithoutItsResultIsMarkedNotBlank) {
    const auto file = testing::fixtureFolder("formulas") / "formulas.xlsx";
    const auto script = file.string() + ".py";
    testing::writeTextFile(script, R"(import sys, zipfile
rows = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1"><f>1+1</f><v>2</v></c>'
        '<c r="D1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row>'
        '<row r="2"><c r="A2" t="s"><v>0</v></c><c r="C2"><f>C1*2</f></c><c r="D2"><f>C1*3</f><v></v></c></row>'
        '<row r="3"><c r="B3"><f>1/0</f></c></row>'
        '<row r="4"><c r="C4"/></row>')
sheet = ('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
         + rows + '</sheetData></worksheet>')
strings = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>1.1</t></si></sst>')
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('xl/worksheets/sheet1.xml', sheet)
    z.writestr('xl/sharedStrings.xml', strings)
)");
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + file.string() + "'").c_str()), 0);
    const Table table = readTableFile(file);
    ASSERT_EQ(table.rows.size(), 3u) << "row 4 is blank, row 3 is not";
    EXPECT_EQ(texts(table.rows[0]), (std::vector<std::string>{"1.1", "", "2", "ab"}));
    EXPECT_TRUE(table.rows[0].uncalculated.empty());
    EXPECT_EQ(texts(table.rows[1]), (std::vector<std::string>{"1.1", "", "", ""}));
    EXPECT_EQ(table.rows[1].uncalculated, (std::vector<int>{3, 4}));
    EXPECT_EQ(table.rows[2].line, 3);
    EXPECT_EQ(table.rows[2].uncalculated, (std::vector<int>{2}));
}

// Excel writes a workbook's XML in UTF-8; bytes that are not (a damaged
// file, or a program that wrote its code page into the XML) never reach a
// cell.
TEST(ParseXlsx, PartsThatAreNotUtf8AreRefused) {
    const auto file = testing::fixtureFolder("xlsx-not-utf8") / "ansi.xlsx";
    const auto script = file.string() + ".py";
    testing::writeTextFile(script, R"(import sys, zipfile
sheet = ('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
         '<row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>')
strings = (b'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
           b'<si><t>Maring\xe1</t></si></sst>')
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('xl/worksheets/sheet1.xml', sheet)
    z.writestr('xl/sharedStrings.xml', strings)
)");
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + file.string() + "'").c_str()), 0);
    try {
        readTableFile(file);
        FAIL() << "no error";
    } catch (const TableFileError &e) {
        EXPECT_NE(std::string(e.what()).find("xl/sharedStrings.xml não está em UTF-8: linha 1, coluna 85, byte E1"),
                  std::string::npos)
            << e.what();
    }
}

TEST(ReadTableFile, DamagedWorkbooksAreErrorsNamingTheFile) {
    const auto folder = testing::fixtureFolder("damaged");
    for (const char *name : {"vazio.xlsx", "vazio.xls", "texto.xlsx", "texto.xls"}) {
        SCOPED_TRACE(name);
        const auto file = folder / name;
        testing::writeTextFile(file, std::string(name).rfind("texto", 0) == 0 ? "conta;saldo\n1;2\n" : "");
        try {
            readTableFile(file);
            FAIL() << "no error";
        } catch (const TableFileError &e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
