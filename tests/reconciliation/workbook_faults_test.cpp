// Damaged and crafted workbooks: each is refused with a message that names
// the file and what is wrong, or read with the values it holds; never read
// wrong. Valid workbooks that other readers take are read here too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "biff_fixture.h"
#include "reconciliation/table_file.h"
#include "table_fixtures.h"
#include "zip_fixture.h"

using namespace conferencia::reconciliation;

namespace {

std::filesystem::path written(const std::string &name, const std::string &bytes) {
    static const auto folder = testing::fixtureFolder("workbook-faults");
    const auto file = folder / name;
    testing::writeTextFile(file, bytes);
    return file;
}

// readTableFile's message for the file, empty when it is read.
std::string refusal(const std::filesystem::path &file) {
    try {
        (void)readTableFile(file);
        return {};
    } catch (const TableFileError &e) {
        return e.what();
    }
}

std::vector<std::vector<std::string>> cellsOf(const Table &table) {
    std::vector<std::vector<std::string>> rows;
    for (const TableRow &row : table.rows) {
        std::vector<std::string> texts(static_cast<size_t>(row.width()));
        for (const TableCell &cell : row.cells) texts[static_cast<size_t>(cell.column - 1)] = cell.text;
        rows.push_back(std::move(texts));
    }
    return rows;
}

// A workbook.xml whose sheets are these relation ids, and its relations.
std::vector<testing::ZipMember> workbookParts(const std::vector<std::pair<std::string, std::string>> &relations) {
    const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string workbook = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                           rels + "\"><sheets>";
    std::string relationXml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto &[type, target] : relations) {
        ++id;
        workbook += "<sheet name=\"P" + std::to_string(id) + "\" sheetId=\"" + std::to_string(id) + "\" r:id=\"rId" +
                    std::to_string(id) + "\"/>";
        relationXml += "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + rels + "/" + type +
                       "\" Target=\"" + target + "\"/>";
    }
    return {{"xl/workbook.xml", workbook + "</sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels", relationXml + "</Relationships>"}};
}

std::string sheetXml(const std::string &rows) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// A member's bytes changed after its CRC was taken: the file would read
// 7234,56 where it was made with 1234,56.
TEST(WorkbookFaults, AMemberWhoseBytesDoNotMatchItsCrcIsRefused) {
    const std::string sheet = sheetXml("<row r=\"1\"><c r=\"A1\"><v>1234.56</v></c></row>");
    for (const bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        std::string bytes = testing::zipArchive({{"xl/worksheets/sheet1.xml", sheet, deflate}});
        const auto file = written("crc.xlsx", bytes);
        ASSERT_EQ(cellsOf(readTableFile(file)), (std::vector<std::vector<std::string>>{{"1234,56"}}));
        if (deflate) {
            // The CRC itself damaged: the deflated data cannot be patched in place.
            bytes = testing::zipArchive({{"xl/worksheets/sheet1.xml", sheet, true, 0x12345678u}});
        } else {
            bytes[bytes.find("1234.56")] = '7';
        }
        const auto damaged = written("crc.xlsx", bytes);
        EXPECT_EQ(refusal(damaged), "o arquivo " + damaged.string() +
                                        " está danificado: o conteúdo de xl/worksheets/sheet1.xml não confere (CRC-32)");
    }
}

TEST(WorkbookFaults, PlacesPastTheSheetsLimitsAreRefusedNeverWrapped) {
    struct Case {
        const char *name;
        std::string rows;
        std::string message;
    } cases[] = {
        // 2^32 + 2 would wrap to row 2 and mix with it.
        {"row past 2^32", "<row r=\"2\"><c><v>1</v></c></row><row r=\"4294967298\"><c><v>2</v></c></row>",
         "a linha 4294967298 está fora das linhas de uma planilha (1 a 1048576)"},
        {"row past the last", "<row r=\"1048577\"><c><v>1</v></c></row>", "a linha 1048577 está fora das linhas"},
        {"row zero", "<row r=\"0\"><c><v>1</v></c></row>", "a linha 0 está fora das linhas"},
        {"cell row past 2^32", "<row><c r=\"A4294967298\"><v>1</v></c></row>",
         "a célula A4294967298 está fora das linhas de uma planilha (1 a 1048576)"},
        {"column past XFD", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
         "a célula XFE1 está fora das colunas de uma planilha (A a XFD)"},
        {"cell after XFD", "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>",
         "a célula XFE1 está fora das colunas"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = written("limits.xlsx", testing::xlsxPackage(c.rows));
        const std::string message = refusal(file);
        EXPECT_NE(message.find("o arquivo " + file.string() + " está danificado: " + c.message), std::string::npos)
            << message;
    }
    // The last row and column themselves are fine.
    const auto last = written("last.xlsx", testing::xlsxPackage("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"));
    const Table table = readTableFile(last);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].line, 1048576);
    EXPECT_EQ(table.rows[0].text(16384), "1");
}

TEST(WorkbookFaults, ACellWrittenTwiceIsRefusedWithItsLine) {
    const auto xlsx = written("twice.xlsx", testing::xlsxPackage("<row r=\"4\"><c r=\"B4\"><v>10</v></c></row>"
                                                                "<row r=\"5\"><c r=\"A5\"><v>1</v></c></row>"
                                                                "<row r=\"4\"><c r=\"B4\"><v>70</v></c></row>"));
    EXPECT_EQ(refusal(xlsx), "o arquivo " + xlsx.string() + " está danificado: a célula B4 vem duas vezes na planilha (linha 4)");
    const auto xls = written("twice.xls", testing::compoundFile({{"Workbook", testing::biffWorkbook(
        "", testing::biffNumber(3, 1, 10) + testing::biffNumber(4, 0, 1) + testing::biffNumber(3, 1, 70))}}));
    EXPECT_EQ(refusal(xls), "o arquivo " + xls.string() + " está danificado: a célula B4 vem duas vezes na planilha (linha 4)");
}

// Workbooks other readers take (openpyxl, LibreOffice, Excel itself).
TEST(WorkbookFaults, ValidXlsxVariantsAreRead) {
    const std::string plainSheet = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>5</v></c></row>");
    struct Case {
        const char *name;
        std::vector<testing::ZipMember> members;
        std::vector<std::vector<std::string>> cells;
    };
    std::vector<Case> cases;
    {
        // A chartsheet first: the first worksheet is the one read.
        auto members = workbookParts({{"chartsheet", "chartsheets/sheet1.xml"}, {"worksheet", "worksheets/sheet2.xml"}});
        members.push_back({"xl/chartsheets/sheet1.xml", "<chartsheet/>"});
        members.push_back({"xl/worksheets/sheet2.xml", sheetXml("<row r=\"2\"><c r=\"A2\"><v>42</v></c></row>")});
        cases.push_back({"chartsheet first", members, {{"42"}}});
    }
    cases.push_back({"a shared string cell whose index is left out",
                     {{"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v/></c>"
                                                            "<c r=\"B1\" t=\"s\"><v></v></c><c r=\"C1\"><v>3</v></c></row>")}},
                     {{"", "", "3"}}});
    cases.push_back({"part names in another letter case",
                     {{"xl/worksheets/Sheet1.xml", plainSheet},
                      {"xl/SharedStrings.xml", "<sst><si><t>Conta</t></si></sst>"}},
                     {{"Conta", "5"}}});
    cases.push_back({"_xHHHH_ escapes",
                     {{"xl/worksheets/sheet1.xml",
                       sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>x_x0009_y</t></is></c>"
                                "<c r=\"C1\" t=\"str\"><f>1</f><v>_xD83D__xDE00_</v></c></row>")},
                      {"xl/sharedStrings.xml", "<sst><si><t>linha 1_x000D__x000A_linha 2 _x005F_x0041_ _x00e7_ _x41_</t></si></sst>"}},
                     {{"linha 1\r\nlinha 2 _x0041_ ç _x41_", "x\ty", "\xF0\x9F\x98\x80"}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = written("variant.xlsx", testing::zipArchive(c.members));
        EXPECT_EQ(cellsOf(readTableFile(file)), c.cells) << refusal(file);
    }
}

// A text of many '&' without a ';' after them reads as written (and in
// well under a second: an entity is looked for only as far as one can be long).
TEST(WorkbookFaults, ATextOfManyAmpersandsReadsAsWritten) {
    const std::string ampersands(400000, '&');
    const auto file = written("ampersands.xlsx", testing::xlsxPackage("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                                                                    "<si><t>" + ampersands + "</t></si>"));
    const Table table = readTableFile(file);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].text(1), ampersands);
}

TEST(WorkbookFaults, AWorkbookOfOnlyChartsIsToldSo) {
    auto members = workbookParts({{"chartsheet", "chartsheets/sheet1.xml"}});
    members.push_back({"xl/chartsheets/sheet1.xml", "<chartsheet/>"});
    members.push_back({"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
    const auto file = written("charts.xlsx", testing::zipArchive(members));
    EXPECT_EQ(refusal(file), "o arquivo " + file.string() + " não pôde ser lido: não tem planilha de dados (só gráficos ou macros)");
}

TEST(WorkbookFaults, ValidXlsVariantsAreRead) {
    using namespace testing;
    const std::string cells = biffLabel(0, 0, "1.1") + biffNumber(0, 1, 1234.56);
    // A chart drawn on the sheet: its own BOF..EOF substream, with records of
    // its own (a NUMBER there is the chart's, not a cell).
    const std::string chart = biffBof(0x0020) + biffNumber(0, 0, 99) + biffRecord(0x000A, "");
    struct Case {
        const char *name;
        std::string file;
    } cases[] = {
        {"an embedded chart", compoundFile({{"Workbook", biffWorkbook("", biffLabel(0, 0, "1.1") + chart + biffNumber(0, 1, 1234.56))}})},
        {"BIFF8 in a stream named BOOK", compoundFile({{"BOOK", biffWorkbook("", cells)}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = written("variant.xls", c.file);
        EXPECT_EQ(cellsOf(readTableFile(file)), (std::vector<std::vector<std::string>>{{"1.1", "1234,56"}})) << refusal(file);
    }
    const auto excel5 = written("excel5.xls", compoundFile({{"Book", biffWorkbook("", cells, 0x0500)}}));
    EXPECT_NE(refusal(excel5).find("formato do Excel 5/95"), std::string::npos) << refusal(excel5);
}

// A workbook with a password is told as such, not as damaged: Excel 97-2003
// marks it with FILEPASS; Excel 2007 and later keeps the enciphered package
// in a compound file; a ZIP member's own cipher has flag 1.
TEST(WorkbookFaults, APasswordProtectedWorkbookIsToldAsSuch) {
    using namespace testing;
    std::string filePass;
    filePass += std::string("\x01\x00\x01\x00\x02\x00", 6) + std::string(48, '\x5A');  // RC4, CryptoAPI header
    const std::string cipheredPackage = compoundFile({{"EncryptionInfo", std::string("\x04\x00\x04\x00\x40\x00\x00\x00", 8)},
                                                      {"EncryptedPackage", std::string(600, '\x33')}});
    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"ciphered.xls", compoundFile({{"Workbook", biffWorkbook(biffRecord(0x002F, filePass), biffNumber(0, 0, 1))}})},
        {"ciphered.xlsx", cipheredPackage},
        {"ciphered-package.xls", cipheredPackage},
        {"zip-cipher.xlsx", zipArchive({{"xl/worksheets/sheet1.xml", sheetXml(""), false, std::nullopt, 1}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = written(c.name, c.bytes);
        const std::string message = refusal(file);
        EXPECT_EQ(message.rfind("o arquivo " + file.string() + " está protegido por senha; ", 0), 0u) << message;
    }
}

}  // namespace
