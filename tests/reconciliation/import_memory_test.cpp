// The memory of an import follows the file, not what the file claims: each
// crafted file is read or refused in Portuguese, and the most the import
// holds at once (counted through operator new, see counted_heap.h) stays
// under the budget its size allows. The figures are printed for the record.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "biff_fixture.h"
#include "counted_heap.h"
#include "platform/text/number_text.h"
#include "reconciliation/import_budget.h"
#include "reconciliation/table_file.h"
#include "reconciliation/table_readers.h"
#include "table_fixtures.h"
#include "zip_fixture.h"

using namespace conferencia::reconciliation;

namespace {

void put32At(std::string &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string sheetXml(const std::string &rows) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// `rows` rows of one cell each in the sheet's last column, XFD.
std::string xlsxFarColumn(int rows) {
    std::string xml;
    for (int r = 1; r <= rows; ++r) {
        const std::string n = std::to_string(r);
        xml += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>" + n + "</v></c></row>";
    }
    return testing::zipArchive({{"xl/worksheets/sheet1.xml", sheetXml(xml)}});
}

// A sheet of `megabytes` MB of blanks, deflated to a small fraction of it.
std::string xlsxInflatingFar(size_t megabytes) {
    return testing::zipArchive({{"xl/worksheets/sheet1.xml", sheetXml(std::string(megabytes << 20, ' '))}});
}

// A member that claims 200 MB in its directory entry and holds 1 KB.
std::string xlsxClaimingMore() {
    std::string bytes = testing::zipArchive({{"xl/worksheets/sheet1.xml", sheetXml(std::string(1024, ' '))}});
    const size_t directory = bytes.rfind(std::string("PK\x01\x02", 4));
    put32At(bytes, directory + 24, 200u << 20);
    return bytes;
}

// `cells` NUMBER cells one per row in column 16,383.
std::string xlsFarColumn(int cells) {
    std::string records;
    for (int r = 0; r < cells; ++r) records += testing::biffNumber(static_cast<uint16_t>(r), 16382, r);
    return testing::compoundFile({{"Workbook", testing::biffWorkbook("", records)}});
}

// The directory's chain loops onto itself.
void loopDirectory(std::string &file) {
    const uint32_t directory = static_cast<uint32_t>(static_cast<unsigned char>(file[0x30]));
    put32At(file, 512 + directory * 4, directory);
}

// A workbook whose header claims `fatSectors` FAT sectors and whose DIFAT
// names sector 0 over and over, through `difatSectors` DIFAT sectors that
// end in a loop; with `loop`, a chain that loops too, which a walk bounded
// by the FAT's length (not the file's) follows for gigabytes.
std::string xlsRepeatedFatSector(uint32_t fatSectors, uint32_t difatSectors, bool loop) {
    std::string file = testing::compoundFile({{"Workbook", testing::biffWorkbook("", testing::biffNumber(0, 0, 1))}});
    if (loop) loopDirectory(file);
    const uint32_t first = static_cast<uint32_t>(file.size() / 512 - 1);
    put32At(file, 0x2C, fatSectors);
    put32At(file, 0x44, first);
    put32At(file, 0x48, difatSectors);
    for (size_t i = 0; i < 109; ++i) put32At(file, 0x4C + i * 4, 0);
    for (uint32_t d = 0; d < difatSectors; ++d) {
        std::string sector(512, '\0');
        put32At(sector, 508, d + 1 < difatSectors ? first + d + 1 : first);  // the last loops back
        file += sector;
    }
    return file;
}

// A chain that loops in a file whose FAT is sound.
std::string xlsLoopingChain() {
    std::string file = testing::compoundFile({{"Workbook", testing::biffWorkbook("", testing::biffNumber(0, 0, 1))}});
    loopDirectory(file);
    return file;
}

// One cell after 2 MB of drawing records (MSODRAWING) the reader passes over.
std::string xlsMostlyDrawing() {
    std::string records;
    for (int i = 0; i < 256; ++i) records += testing::biffRecord(0x00EC, std::string(8192, '\x11'));
    return testing::compoundFile({{"Workbook", testing::biffWorkbook("", records + testing::biffNumber(0, 0, 1))}});
}

// A CSV line of a million separators: a million empty cells.
std::string csvManyCells() { return "conta" + std::string(1000000, ';') + "\n1;2\n"; }

struct Crafted {
    const char *name;
    std::string file;
    /// Rows read, or -1 when refused.
    int rows;
    /// Part of the refusal.
    const char *message;
};

TEST(ImportMemory, EachCraftedFileIsReadOrRefusedWithinItsBudget) {
    const Crafted cases[] = {
        {"far-column.xlsx", xlsxFarColumn(2000), 2000, ""},
        {"far-column-large.xlsx", xlsxFarColumn(200000), 200000, ""},
        {"inflating.xlsx", xlsxInflatingFar(200), -1, "precisaria de mais de "},
        {"claiming.xlsx", xlsxClaimingMore(), -1, "precisaria de mais de "},
        {"far-column.xls", xlsFarColumn(2000), 2000, ""},
        {"repeated-fat.xls", xlsRepeatedFatSector(109 + 180 * 127, 180, true), -1, "FAT maior que o arquivo"},
        {"repeated-fat-small.xls", xlsRepeatedFatSector(109 + 20 * 127, 20, true), -1, "FAT maior que o arquivo"},
        {"fat-named-twice.xls", xlsRepeatedFatSector(150, 180, false), -1, "setor da FAT nomeado duas vezes"},
        {"looping-chain.xls", xlsLoopingChain(), -1, "cadeia de setores em laço"},
        {"many-cells.csv", csvManyCells(), 2, ""},
    };
    const auto folder = testing::fixtureFolder("import-memory");
    for (const Crafted &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / c.name;
        testing::writeTextFile(file, c.file);
        if (std::getenv("KEEP_CRAFTED")) testing::writeTextFile(std::string(std::getenv("KEEP_CRAFTED")) + "/" + c.name, c.file);
        const size_t before = testing::heldBytes();
        testing::resetHeldPeak();
        std::string message;
        int rows = -1;
        try {
            rows = static_cast<int>(readTableFile(file).rows.size());
        } catch (const TableFileError &e) {
            message = e.what();
        }
        const size_t peak = testing::heldPeak() - before;
        const size_t budget = ImportBudget(c.file.size()).limit();
        const auto megabytes = [](size_t bytes) { return conferencia::text::formatFixed(bytes / 1048576.0, 2) + " MB"; };
        std::printf("%-24s %9zu bytes: peak %s, budget %s, %s\n", c.name, c.file.size(), megabytes(peak).c_str(),
                    megabytes(budget).c_str(), rows >= 0 ? (std::to_string(rows) + " rows").c_str() : message.c_str());
        EXPECT_LE(peak, budget);
        EXPECT_EQ(rows, c.rows) << message;
        if (c.rows < 0) {
            EXPECT_EQ(message.rfind("o arquivo " + file.string(), 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

// The readers charge the budget before they hold: what the reader of each
// crafted file holds at its most is never more than it charged (a little
// room left for the small structures it does not count).
TEST(ImportMemory, TheReadersChargeWhatTheyHold) {
    const struct {
        const char *name;
        std::string bytes;
        Table (*parse)(std::string_view, size_t, ImportBudget &);
    } cases[] = {
        {"far-column.xlsx", xlsxFarColumn(20000), parseXlsx},
        {"inflating.xlsx", xlsxInflatingFar(100), parseXlsx},
        {"mostly-blank.xlsx", xlsxInflatingFar(3), parseXlsx},
        {"mostly-drawing.xls", xlsMostlyDrawing(), parseXls},
        {"far-column.xls", xlsFarColumn(20000), parseXls},
        {"repeated-fat.xls", xlsRepeatedFatSector(109 + 180 * 127, 180, true), parseXls},
        {"looping-chain.xls", xlsLoopingChain(), parseXls},
        {"many-cells.csv", csvManyCells(), parseCsv},
        {"wide.csv", std::string(200000, 'x') + std::string(300000, ';') + "\n", parseCsv},
    };
    constexpr size_t kUncounted = 256 << 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ImportBudget budget(c.bytes.size());
        const size_t before = testing::heldBytes();
        testing::resetHeldPeak();
        try {
            (void)c.parse(c.bytes, 0, budget);
        } catch (const TableFileError &) {
        }
        const size_t peak = testing::heldPeak() - before;
        EXPECT_LE(peak, budget.charged() + kUncounted) << "held " << peak << ", charged " << budget.charged();
    }
}

// A real trial balance of many rows, as openpyxl writes it (its sheet
// inflates about twelve times), is read well inside its budget.
TEST(ImportMemory, ALargeRealTrialBalanceIsReadWithinItsBudget) {
    const auto file = testing::fixtureFolder("import-memory") / "large.xlsx";
    const auto script = file.string() + ".py";
    testing::writeTextFile(script, R"(import sys
import openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.append(['Conta', 'Descrição', 'Saldo anterior', 'Débito', 'Crédito', 'Saldo atual'])
for i in range(30000):
    sheet.append(['1.1.%d.%02d' % (i // 100, i % 100), 'Conta %d' % i, 0, 0, 0, 0])
book.save(sys.argv[1])
)");
    if (std::system(("/usr/bin/python3 '" + script + "' '" + file.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "python3 without openpyxl";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ImportBudget budget(bytes.size());
    const size_t before = testing::heldBytes();
    testing::resetHeldPeak();
    const Table table = parseXlsx(bytes, 0, budget);
    const size_t peak = testing::heldPeak() - before;
    EXPECT_EQ(table.rows.size(), 30001u);
    EXPECT_EQ(table.rows.back().text(1), "1.1.299.99");
    std::printf("large.xlsx %zu bytes: peak %s MB, charged %s MB, budget %s MB\n", bytes.size(),
                conferencia::text::formatFixed(peak / 1048576.0, 2).c_str(),
                conferencia::text::formatFixed(budget.charged() / 1048576.0, 2).c_str(),
                conferencia::text::formatFixed(budget.limit() / 1048576.0, 2).c_str());
    // Even without the budget's fixed part, half of its share per byte is enough.
    EXPECT_LE(budget.charged(), ImportBudget::kPerFileByte / 2 * bytes.size())
        << "charged " << budget.charged() << " for " << bytes.size() << " bytes";
    EXPECT_LE(peak, budget.charged());
}

// Memory that runs out inside the budget (the host holds much already) is
// told in Portuguese, never as std::bad_alloc.
TEST(ImportMemory, MemoryThatRunsOutIsToldInPortuguese) {
    const auto file = testing::fixtureFolder("import-memory") / "out-of-memory.xlsx";
    testing::writeTextFile(file, xlsxFarColumn(20000));
    testing::limitHeld(testing::heldBytes() + (1 << 20));
    std::string message;
    try {
        (void)readTableFile(file);
    } catch (const TableFileError &e) {
        message = e.what();
    } catch (const std::bad_alloc &) {
        message = "std::bad_alloc";
    }
    testing::limitHeld(SIZE_MAX);
    EXPECT_EQ(message, "o arquivo " + file.string() +
                           " não pôde ser lido: faltou memória para o seu conteúdo; feche outros programas e tente de novo");
}

// A row is as large as its cells: one cell in column XFD is one cell.
TEST(ImportMemory, ACellFarToTheRightIsOneCell) {
    const auto file = testing::fixtureFolder("import-memory") / "xfd.xlsx";
    testing::writeTextFile(file, xlsxFarColumn(3));
    const Table table = readTableFile(file);
    ASSERT_EQ(table.rows.size(), 3u);
    for (const TableRow &row : table.rows) {
        ASSERT_EQ(row.cells.size(), 1u);
        EXPECT_EQ(row.cells[0].column, 16384);
        EXPECT_EQ(row.width(), 16384);
        EXPECT_EQ(row.text(16384), std::to_string(row.line));
        EXPECT_EQ(row.text(1), "");
    }
}

}  // namespace
