// Our XLSX writer against the libxlsxwriter reference: the same tables
// written by both read back through openpyxl identical cell for cell, type
// for type, format for format.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/spreadsheet/xlsx_writer.h"
#include "reference_xlsx_writer.h"
#include "test_sources.h"
#include "workbook_dump.h"

namespace conferencia::spreadsheet {
namespace {

using namespace testing;
namespace fs = std::filesystem;

constexpr double kJan31th2024 = 45322;  // days since 1899-12-30

// The tables are held as a function, not as objects, so each case builds its sources only when its
// test runs and owns them until it ends.
struct ReferenceCase {
    const char *name;
    std::function<std::vector<std::unique_ptr<SheetSource>>()> tables;
    WriteOptions options{};
    const char *dumpFlags = "";
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would appear as raw bytes.
void PrintTo(const ReferenceCase &c, std::ostream *out) { *out << c.name; }

// An initializer list cannot do this: its elements are const, and a unique_ptr can be moved but
// not copied.
std::vector<std::unique_ptr<SheetSource>> one(std::unique_ptr<SheetSource> table) {
    std::vector<std::unique_ptr<SheetSource>> tables;
    tables.push_back(std::move(table));
    return tables;
}

// Mixes signs, very large and very small magnitudes, a negative zero and 2147483648, which is one
// past the 32-bit signed range. The text column holds numbers too, so a cell's own type is tested
// against its column's kind. The footer values are fixed inputs, not totals of the rows above: the
// money column does not add up to 1234567.84.
std::vector<std::unique_ptr<SheetSource>> numbersAndMoney() {
    return one(std::make_unique<TableSource>(
        "Valores",
        std::vector<Column>{{"Código", ColumnKind::Integer, 62},
                            {"Fator", ColumnKind::Number, 60},
                            {"Valor", ColumnKind::Money, 109},
                            {"Texto", ColumnKind::Text, 80}},
        std::vector<std::vector<TestCell>>{
            {num(1), num(0.5), num(1234567.89), num(42)},
            {num(-17), num(-3.25), num(-0.05), num(1.5)},
            {num(12345678901.0), num(1e-7), num(0), num(-0.0)},
            {num(999999999999999.0), num(1e20), num(0.1), num(123456.789)},
            {num(2147483648.0), num(-1e-300), num(99999999.99), num(3.0)},
        },
        std::vector<FooterCell>{FooterCell::none(), FooterCell::sum(7.5, ColumnKind::Number),
                                FooterCell::sum(1234567.84), FooterCell::sum(3, ColumnKind::Integer)}));
}

// Puts date cells in money and text columns and plain numbers in date columns, to compare how both
// writers choose type and format. Adding 29 to 31 January 2024 gives 29 February. The last row
// covers the edges of the calendar: serial 1, the last day of 9999 (2958465), and 60 and 61,
// around the 29 February 1900 that Excel counts although it never existed.
std::vector<std::unique_ptr<SheetSource>> datesAndTimes() {
    // 13:45:30 is 49,530 seconds, about 0.5733 of a day; a serial date keeps the time in its
    // fraction.
    const double at134530 = (13 * 3600 + 45 * 60 + 30) / 86400.0;
    return one(std::make_unique<TableSource>(
        "Datas",
        std::vector<Column>{{"Emissão", ColumnKind::Date, 92},
                            {"Criação", ColumnKind::DateTime, 125},
                            {"Valor", ColumnKind::Money, 0},
                            {"Nota", ColumnKind::Text, 0}},
        std::vector<std::vector<TestCell>>{
            {when(kJan31th2024), when(kJan31th2024 + at134530), when(kJan31th2024), when(kJan31th2024 + at134530)},
            {num(kJan31th2024 + 29), num(kJan31th2024), num(10), num(kJan31th2024)},
            {when(1), when(2958465), when(61), when(60 + at134530)},
        }));
}

std::vector<std::unique_ptr<SheetSource>> texts() {
    // The byte order mark is a separate literal because a hex escape takes every hex digit that
    // follows, and the B of "BOM" is one.
    return one(std::make_unique<TableSource>(
        "Textos",
        std::vector<Column>{{"Razão <Social> & \"Cia\"", ColumnKind::Text, 275}, {"Outro", ColumnKind::Text, 0}},
        std::vector<std::vector<TestCell>>{
            {text("Ação, coração, pão, ÁÉÍÓÚ çÇ ñ ü"), text("a < b && c > d")},
            {text("<tag attr=\"v\">&amp;</tag> 'x'"), text("]]> <![CDATA[ y ]]>")},
            {text("  espaços nas pontas  "), text("linha 1\nlinha 2\ttab")},
            {text("Ω 中文 😀 𝄞"), text("\xEF\xBB\xBF" "BOM")},
            {text(" "), text("_x0041_ literal")},
            {text("controle \x01\x08\x0B\x1F fim"), text("linha\r\nDOS\r")},
            {text(std::string(32767, 'x')), text(std::string(10922, 'z') + "çã")},
        }));
}

// Covers gaps at the start, middle and end of a row, a wholly empty row, and infinity and NaN,
// which a numeric cell cannot represent. The footer has two entries for three columns, so a short
// footer is compared as well.
std::vector<std::unique_ptr<SheetSource>> emptyCells() {
    std::vector<std::unique_ptr<SheetSource>> tables;
    tables.push_back(std::make_unique<TableSource>(
        "Lacunas",
        std::vector<Column>{{"A", ColumnKind::Text, 0}, {"B", ColumnKind::Money, 0}, {"C", ColumnKind::Date, 0}},
        std::vector<std::vector<TestCell>>{
            {null(), num(1), null()},
            {null(), null(), null()},
            {text("só a primeira"), null(), null()},
            {null(), null(), when(kJan31th2024)},
            {num(std::numeric_limits<double>::infinity()), num(std::nan("")), null()},
        },
        std::vector<FooterCell>{FooterCell::none(), FooterCell::sum(1)}));
    // With no data rows, the footer comes directly after the header; the next table has neither
    // rows nor footer.
    tables.push_back(std::make_unique<TableSource>("Sem linhas", std::vector<Column>{{"Valor", ColumnKind::Money, 0}},
                                                   std::vector<std::vector<TestCell>>{},
                                                   std::vector<FooterCell>{FooterCell::sum(0)}));
    tables.push_back(std::make_unique<TableSource>("Sem nada", std::vector<Column>{{"X", ColumnKind::Text, 0}},
                                                   std::vector<std::vector<TestCell>>{}));
    return tables;
}

// Sheet names may have at most 31 characters, may not contain / : * ? [ ] or a backslash, and must
// differ by more than case. The list breaks each of these rules, including two names that are
// equal apart from case, so both writers must repair them identically: the dump shows each name on
// its SHEET line.
std::vector<std::unique_ptr<SheetSource>> sheetNames() {
    const char *names[] = {"Títulos a Receber (Faturamento) e Outros Créditos", "Devolução & <Vendas> \"já\"",
                           "DEVOLUÇÃO & <VENDAS> \"JÁ\"", "a/b:c*d?e[f]g\\h", "'aspas'", "",
                           "Adiantamento de Clientes — período completo"};
    std::vector<std::unique_ptr<SheetSource>> tables;
    for (const char *name : names)
        tables.push_back(std::make_unique<TableSource>(name, std::vector<Column>{{"N", ColumnKind::Integer, 0}},
                                                       std::vector<std::vector<TestCell>>{{num(1)}}));
    return tables;
}

// 25 rows are far below the format's row limit, so any split comes from the options its entry in
// kCases passes. The title has 35 characters, over the 31 allowed, so it has to be shortened as
// well as continued. The footer is the true total, 0 + 1 + ... + 24 = 300.
std::vector<std::unique_ptr<SheetSource>> continuedSheets() {
    return one(std::make_unique<GeneratedSource>(
        "Dados longos demais para uma aba só", std::vector<Column>{{"N", ColumnKind::Integer, 0}, {"T", ColumnKind::Text, 0}},
        25, [](std::size_t row, std::size_t column) { return column == 0 ? num(static_cast<double>(row)) : text("é"); },
        std::vector<FooterCell>{FooterCell::sum(300, ColumnKind::Integer)}));
}

// One row more than a sheet holds below its header: the last data row and
// the footer go to a second sheet.
std::vector<std::unique_ptr<SheetSource>> rowLimit() {
    // An XLSX sheet has 1,048,576 rows and the header uses one, so value 1,048,576 is the first
    // that does not fit. The cells are computed on request rather than stored, and the footer's 1
    // is only a marker, not the total.
    return one(std::make_unique<GeneratedSource>(
        "Limite", std::vector<Column>{{"N", ColumnKind::Integer, 0}}, 1'048'576,
        [](std::size_t row, std::size_t) { return num(static_cast<double>(row + 1)); },
        std::vector<FooterCell>{FooterCell::sum(1, ColumnKind::Integer)}));
}

// GoogleTest constructs a new fixture for every parameter, so each case writes into its own
// folder.
class XlsxReferenceTest : public ::testing::TestWithParam<ReferenceCase> {
protected:
    ScratchFolder folder_;
};

// The sources are owned by tables while sheets only borrows them, so tables must outlive both
// writes. Both writers read the same objects, one after the other, so a source must yield the same
// cells on a second pass.
TEST_P(XlsxReferenceTest, ReadsBackAsTheReferenceDoes) {
    const ReferenceCase &c = GetParam();
    const auto tables = c.tables();
    std::vector<const SheetSource *> sheets;
    for (const auto &table : tables) sheets.push_back(table.get());
    const fs::path ours = folder_ / "ours.xlsx";
    const fs::path reference = folder_ / "reference.xlsx";
    writeXlsx(ours, sheets, {}, c.options);
    writeXlsxThroughLibxlsxwriter(reference, sheets, {}, c.options);

    const auto expected = dumpWorkbook(reference, c.dumpFlags);
    const auto actual = dumpWorkbook(ours, c.dumpFlags);
    // Two empty dumps would otherwise compare as equal. The size check that follows also stops the
    // test before the loop could index past the shorter dump.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i;
}

// Each entry adds one test. Options and dump flags that are left out keep the struct's defaults;
// where given, they apply to both files, so the two dumps stay comparable.
const ReferenceCase kCases[] = {
    {"NumbersAndMoney", numbersAndMoney},
    {"DatesAndTimes", datesAndTimes},
    {"TextsWithAccentsAndXmlSpecials", texts},
    {"EmptyCells", emptyCells},
    {"LongAndAwkwardSheetNames", sheetNames},
    {"ContinuedSheets", continuedSheets, WriteOptions{10, 4096}},
    {"RowLimit", rowLimit, {}, "--tail 3"},
};

// The case name becomes part of the test name, so it must be unique and contain only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Tables, XlsxReferenceTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(XlsxWriterTest, NumbersReadBackExactly) {
    // The reference writes 16 significant digits; ours the shortest text
    // that reads back as the same double.
    ScratchFolder folder;
    // 0.1 + 0.2 needs 17 significant digits; with 16 it would read back as 0.3. The last value is
    // the smallest positive double. Such values are checked against fixed text here because the
    // two writers would disagree on them.
    TableSource source("N", {{"N", ColumnKind::Number, 0}}, {{num(0.1 + 0.2)}, {num(1.0 / 3)}, {num(5e-324)}});
    const fs::path path = folder / "n.xlsx";
    writeXlsx(path, {&source});
    EXPECT_EQ(dumpWorkbook(path), (std::vector<std::string>{"SHEET N", "s:N*", "n:0.30000000000000004",
                                                             "n:0.3333333333333333", "n:5e-324"}));
}

}  // namespace
}  // namespace conferencia::spreadsheet
