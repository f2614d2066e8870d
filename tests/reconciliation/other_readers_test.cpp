// Valid workbooks that other readers take are read here with the same
// values: xlrd reads each XLS, openpyxl each XLSX, and every cell they give
// is the cell we give (numbers in fifteen significant digits, decimal comma).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "biff_fixture.h"
#include "reconciliation/table_file.h"
#include "table_fixtures.h"
#include "zip_fixture.h"

using namespace conferencia::reconciliation;

namespace {

using Cells = std::set<std::tuple<int, int, std::string>>;  // row, column, text

enum class Reader { Xlrd, Openpyxl };

// What the other reader gives of the first worksheet; nullopt when python3
// or its module is missing.
std::optional<Cells> otherReader(const std::filesystem::path &file, Reader reader) {
    const auto script = file.string() + ".py";
    const auto out = file.string() + ".cells";
    testing::writeTextFile(script, R"(import sys
def text(v):
    if isinstance(v, bool):
        return None
    if isinstance(v, (int, float)):
        return ('%.15g' % v).replace('.', ',')
    return v
rows = []
if sys.argv[3] == 'xlrd':
    import xlrd
    sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER) and cell.value != '':
                rows.append((r + 1, c + 1, text(cell.value)))
else:
    import openpyxl
    sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None and cell.value != '' and text(cell.value) is not None:
                rows.append((cell.row, cell.column, text(cell.value)))
with open(sys.argv[2], 'w', encoding='utf-8', newline='') as f:
    for r, c, t in rows:
        f.write('%d\t%d\t%s\0' % (r, c, t))
)");
    const std::string command = "/usr/bin/python3 '" + script + "' '" + file.string() + "' '" + out + "' " +
                                (reader == Reader::Xlrd ? "xlrd" : "openpyxl") + " 2>" + out + ".err";
    if (std::system(command.c_str()) != 0) {
        std::ifstream err(out + ".err");
        const std::string why((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        if (why.find("ModuleNotFoundError") != std::string::npos) return std::nullopt;
        ADD_FAILURE() << why;
        return Cells{};
    }
    std::ifstream in(out, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Cells cells;
    std::istringstream records(all);
    for (std::string record; std::getline(records, record, '\0');) {
        const size_t a = record.find('\t'), b = record.find('\t', a + 1);
        cells.insert({std::stoi(record.substr(0, a)), std::stoi(record.substr(a + 1, b - a - 1)), record.substr(b + 1)});
    }
    return cells;
}

Cells ours(const std::filesystem::path &file) {
    Cells cells;
    for (const TableRow &row : readTableFile(file).rows)
        for (const TableCell &cell : row.cells)
            if (!cell.text.empty() && cell.text != "VERDADEIRO" && cell.text != "FALSO")
                cells.insert({row.line, cell.column, cell.text});
    return cells;
}

void expectSameAsOtherReader(const std::filesystem::path &file, Reader reader) {
    SCOPED_TRACE(file.filename().string());
    const auto theirs = otherReader(file, reader);
    if (!theirs) GTEST_SKIP() << "python3 without xlrd or openpyxl";
    EXPECT_FALSE(theirs->empty());
    EXPECT_EQ(ours(file), *theirs);
}

std::string contentTypes(const std::string &overrides) {
    return "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>" +
           overrides + "</Types>";
}

// A whole package, as openpyxl needs it: one worksheet and shared strings
// at the part names given.
std::string fullPackage(const std::string &sheetPart, const std::string &sheetData, const std::string &stringsPart,
                        const std::string &strings) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string sml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    return testing::zipArchive({
        {"[Content_Types].xml",
         contentTypes("<Override PartName=\"/" + sheetPart + "\" ContentType=\"" + sml + "worksheet+xml\"/>"
                      "<Override PartName=\"/" + stringsPart + "\" ContentType=\"" + sml + "sharedStrings+xml\"/>")},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                        "</Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"Plan1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"/" + sheetPart + "\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"/" + stringsPart + "\"/>"
         "</Relationships>"},
        {sheetPart, "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"},
        {stringsPart, "<sst xmlns=\"" + main + "\">" + strings + "</sst>"},
    });
}

TEST(OtherReaders, ReadXlsVariantsAsWeDo) {
    using namespace testing;
    const auto folder = fixtureFolder("other-readers");
    const std::string chart = biffBof(0x0020) + biffNumber(0, 0, 99) + biffRecord(0x000A, "");
    const std::string cells = biffLabel(0, 0, "1.1.2.01") + biffLabel(0, 1, "Clientes") + biffNumber(0, 2, 1234.56) +
                              biffNumber(2, 0, 11202) + biffNumber(2, 2, -0.5);
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"hand-built.xls", handBuiltXls()},
        {"embedded-chart.xls", compoundFile({{"Workbook", biffWorkbook("", biffLabel(1, 0, "1.1") + chart + cells)}})},
        {"book-stream.xls", compoundFile({{"Book", biffWorkbook("", cells)}})},
    };
    for (const auto &c : cases) {
        const auto file = folder / c.name;
        writeTextFile(file, c.bytes);
        expectSameAsOtherReader(file, Reader::Xlrd);
    }
    const auto own = folder / "own.xls";
    writeWorkbookFixture(own, WorkbookProducer::OwnXls);
    expectSameAsOtherReader(own, Reader::Xlrd);
}

TEST(OtherReaders, ReadXlsxVariantsAsWeDo) {
    const auto folder = testing::fixtureFolder("other-readers");
    // openpyxl's own workbook whose first sheet is a chart.
    const auto chartFirst = folder / "chart-first.xlsx";
    testing::writeTextFile(folder / "chart.py", R"(import sys
import openpyxl
from openpyxl.chart import BarChart, Reference
book = openpyxl.Workbook()
data = book.active
data.title = 'Dados'
for row in (['Conta', 'Saldo'], ['1.1', 1234.56], ['1.2', -7]):
    data.append(row)
chart = BarChart()
chart.add_data(Reference(data, min_col=2, min_row=1, max_row=3), titles_from_data=True)
book.create_chartsheet('Grafico', 0).add_chart(chart)
book.save(sys.argv[1])
)");
    if (std::system(("/usr/bin/python3 '" + (folder / "chart.py").string() + "' '" + chartFirst.string() +
                     "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "python3 without openpyxl";
    expectSameAsOtherReader(chartFirst, Reader::Openpyxl);

    // Part names in another letter case, an index left out, _xHHHH_ escapes
    // (xlrd decodes them as the format says; openpyxl does not).
    const auto variants = folder / "variants.xlsx";
    testing::writeTextFile(variants, fullPackage("xl/worksheets/Sheet1.xml",
                                                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v/></c>"
                                                 "<c r=\"C1\"><v>12.5</v></c></row>"
                                                 "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c></row>",
                                                 "xl/SharedStrings.xml",
                                                 "<si><t>linha 1_x000D__x000A_linha 2</t></si>"
                                                 "<si><t>_x005F_x0041_ e _x00e7_</t></si>"));
    expectSameAsOtherReader(variants, Reader::Xlrd);
    expectSameAsOtherReader(folder / "chart-first.xlsx", Reader::Xlrd);
}

}  // namespace
