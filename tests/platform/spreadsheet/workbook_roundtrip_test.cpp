// The writers (and the XLSX reference), read back by the real readers (openpyxl for XLSX, xlrd for
// XLS) and compared with the same expectations.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/xls_writer.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "reference_xlsx_writer.h"
#include "test_sources.h"
#include "workbook_dump.h"
#include "platform/text/number_text.h"

namespace conferencia::spreadsheet {
namespace {

using namespace testing;
namespace fs = std::filesystem;

using WriteFunction = void (*)(const fs::path &, const std::vector<const SheetSource *> &, const ProgressCallback &,
                               const WriteOptions &);

struct Format {
    const char *name;
    const char *extension;
    WriteFunction write;
};

void PrintTo(const Format &format, std::ostream *out) { *out << format.name; }

constexpr double kJan31th2024 = 45322;  // days since 1899-12-30
constexpr double kFeb29th2024 = 45351;
const double kFeb29th2024At134530 = kFeb29th2024 + (13 * 3600 + 45 * 60 + 30) / 86400.0;

std::string joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const auto &line : lines) out += line + "\n";
    return out;
}

std::string readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class WorkbookTest : public ::testing::TestWithParam<Format> {
protected:
    fs::path target(const std::string &stem) const { return folder_ / (stem + GetParam().extension); }
    void write(const fs::path &path, const std::vector<const SheetSource *> &sheets, const ProgressCallback &progress = {},
               const WriteOptions &options = {}) {
        GetParam().write(path, sheets, progress, options);
    }
    std::string writeAndDump(const std::vector<const SheetSource *> &sheets, const WriteOptions &options = {}) {
        const fs::path path = target("dados");
        write(path, sheets, {}, options);
        return joined(dumpWorkbook(path));
    }

    ScratchFolder folder_;
};

TEST_P(WorkbookTest, CellsKeepTheirTypesAndFormats) {
    TableSource source(
        "Títulos",
        {{"Razão Social", ColumnKind::Text, 275},
         {"Cliente", ColumnKind::Integer, 62},
         {"Fator", ColumnKind::Number, 60},
         {"Valor", ColumnKind::Money, 109},
         {"Emissão", ColumnKind::Date, 92},
         {"Criação", ColumnKind::DateTime, 125}},
        {{text("Razão Social Ltda"), num(12345), num(0.5), num(1234567.89), when(kJan31th2024),
          when(kFeb29th2024At134530)},
         {text("Ω ünïcode 中文"), null(), num(-3.25), num(-0.05), null(), when(kFeb29th2024)},
         {null(), num(12345678901.0), num(1e-7), num(0), num(kJan31th2024), text("sem data")}},
        {FooterCell::none(), FooterCell::none(), FooterCell::none(), FooterCell::sum(1234567.84)});

    EXPECT_EQ(writeAndDump({&source}),
              "SHEET Títulos\n"
              "s:Razão Social*\ts:Cliente*\ts:Fator*\ts:Valor*\ts:Emissão*\ts:Criação*\n"
              "s:Razão Social Ltda\tn:12345.0|0\tn:0.5\tn:1234567.89|#,##0.00\td:2024-01-31 00:00:00|dd/mm/yyyy\t"
              "d:2024-02-29 13:45:30|dd/mm/yyyy hh:mm:ss\n"
              "s:Ω ünïcode 中文\t-\tn:-3.25\tn:-0.05|#,##0.00\t-\td:2024-02-29 00:00:00|dd/mm/yyyy hh:mm:ss\n"
              "-\tn:12345678901.0|0\tn:1e-07\tn:0.0|#,##0.00\td:2024-01-31 00:00:00|dd/mm/yyyy\ts:sem data\n"
              "-\t-\t-\tn:1234567.84|#,##0.00*\t-\t-\n");
}

TEST_P(WorkbookTest, ColumnWidthsFollowThePixels) {
    TableSource source("A", {{"Largo", ColumnKind::Text, 275}, {"Estreito", ColumnKind::Text, 62}},
                       {{text("x"), text("y")}});
    const fs::path path = target("larguras");
    write(path, {&source});
    const auto lines = dumpWorkbook(path, "--widths");
    ASSERT_GE(lines.size(), 2u);
    std::size_t used = 0, more = 0;
    const std::string widths = lines[1].substr(lines[1].find(' ') + 1);
    const double wide = conferencia::text::parseNumberPrefix(widths, used);
    const double narrow = conferencia::text::parseNumberPrefix(std::string_view(widths).substr(used), more);
    ASSERT_TRUE(lines[1].rfind("WIDTHS ", 0) == 0 && used > 0 && more > 0) << lines[1];
    // 7 pixels per character of the default font, give or take the padding.
    EXPECT_NEAR(wide, 275 / 7.0, 1.0);
    EXPECT_NEAR(narrow, 62 / 7.0, 1.0);
}

TEST_P(WorkbookTest, OneSheetPerTableWithAcceptableUniqueNames) {
    const std::vector<std::string> names{"Títulos a Receber (Faturamento)", "a/b:c*d?e[f]g\\h", "Devolução  Vendas",
                                         "DEVOLUÇÃO  VENDAS", "Uma aba com um nome bem mais longo que o limite"};
    std::vector<TableSource> sources;
    for (std::size_t i = 0; i < names.size(); ++i)
        sources.emplace_back(names[i], std::vector<Column>{{"N", ColumnKind::Integer, 0}},
                             std::vector<std::vector<TestCell>>{{num(static_cast<double>(i))}});
    std::vector<const SheetSource *> sheets;
    for (const auto &source : sources) sheets.push_back(&source);

    EXPECT_EQ(writeAndDump(sheets),
              "SHEET Títulos a Receber (Faturamento)\ns:N*\nn:0.0|0\n"
              "SHEET a_b_c_d_e_f_g_h\ns:N*\nn:1.0|0\n"
              "SHEET Devolução  Vendas\ns:N*\nn:2.0|0\n"
              "SHEET DEVOLUÇÃO  VENDAS (2)\ns:N*\nn:3.0|0\n"
              "SHEET Uma aba com um nome bem mais lo\ns:N*\nn:4.0|0\n");
}

TEST_P(WorkbookTest, LongTableContinuesOnFurtherSheetsWithHeaderAndFooterLast) {
    GeneratedSource source("Dados", {{"N", ColumnKind::Integer, 0}, {"Valor", ColumnKind::Money, 0}}, 10,
                           [](std::size_t row, std::size_t column) {
                               return column == 0 ? num(static_cast<double>(row + 1)) : num((row + 1) * 1.5);
                           },
                           {FooterCell::none(), FooterCell::sum(82.5)});
    WriteOptions options;
    options.maxRowsPerSheet = 5;
    EXPECT_EQ(writeAndDump({&source}, options),
              "SHEET Dados\ns:N*\ts:Valor*\n"
              "n:1.0|0\tn:1.5|#,##0.00\nn:2.0|0\tn:3.0|#,##0.00\nn:3.0|0\tn:4.5|#,##0.00\nn:4.0|0\tn:6.0|#,##0.00\n"
              "SHEET Dados (2)\ns:N*\ts:Valor*\n"
              "n:5.0|0\tn:7.5|#,##0.00\nn:6.0|0\tn:9.0|#,##0.00\nn:7.0|0\tn:10.5|#,##0.00\nn:8.0|0\tn:12.0|#,##0.00\n"
              "SHEET Dados (3)\ns:N*\ts:Valor*\n"
              "n:9.0|0\tn:13.5|#,##0.00\nn:10.0|0\tn:15.0|#,##0.00\n"
              "-\tn:82.5|#,##0.00*\n");
}

// What a caller tells about a split table: the names the writers gave its sheets.
TEST(WorkbookSheetNames, BothWritersTellTheSheetsALongTableWentOn) {
    GeneratedSource source("Dados", {{"N", ColumnKind::Integer, 0}}, 10,
                           [](std::size_t row, std::size_t) { return num(static_cast<double>(row)); });
    TableSource shortOne("Curta", {{"N", ColumnKind::Integer, 0}}, {{num(1)}});
    WriteOptions options;
    options.maxRowsPerSheet = 5;
    const std::vector<std::string> split = {"Dados", "Dados (2)", "Dados (3)"};

    ScratchFolder folder;
    XlsxWorkbookWriter book(folder / "dados.xlsx", options);
    EXPECT_EQ(book.addTable(source), split);
    EXPECT_EQ(book.addTable(shortOne), std::vector<std::string>{"Curta"});
    book.commit();

    std::vector<std::string> xlsNames;
    for (const SheetPart &part : planXlsSheets({&source, &shortOne}, options)) xlsNames.push_back(part.name);
    EXPECT_EQ(xlsNames, (std::vector<std::string>{"Dados", "Dados (2)", "Dados (3)", "Curta"}));
    writeXls(folder / "dados.xls", {&source, &shortOne}, {}, options);
    std::vector<std::string> written;
    for (const std::string &line : dumpWorkbook(folder / "dados.xls"))
        if (line.rfind("SHEET ", 0) == 0) written.push_back(line.substr(6));
    EXPECT_EQ(written, xlsNames) << "the plan told is the one written";
}

TEST_P(WorkbookTest, MalformedTextIsRepairedNotRefused) {
    TableSource source("A", {{"Nome\xC3", ColumnKind::Text, 0}}, {{text("ab\xFF" "cd")}, {text("\xE2\x82")}});
    EXPECT_EQ(writeAndDump({&source}), "SHEET A\ns:Nome\uFFFD*\ns:ab\uFFFDcd\ns:\uFFFD\uFFFD\n");
}

TEST_P(WorkbookTest, EmptyTableHasHeaderAndFooter) {
    TableSource source("Vazio", {{"Valor", ColumnKind::Money, 0}}, {}, {FooterCell::sum(0)});
    EXPECT_EQ(writeAndDump({&source}), "SHEET Vazio\ns:Valor*\nn:0.0|#,##0.00*\n");
}

TEST_P(WorkbookTest, ManyAndLongTextsReadBackUnchanged) {
    // Enough distinct texts, some far longer than one BIFF record and some
    // outside Latin-1, to split the XLS string table at every kind of place.
    auto textOf = [](std::size_t row) {
        if (row == 7) return std::string(20000, 'x');
        if (row == 11) {
            std::string wide;
            for (int i = 0; i < 9000; ++i) wide += "Ω";
            return wide;
        }
        std::string value = "Razão " + std::to_string(row) + " ";
        value += std::string(row % 97, row % 3 == 0 ? 'z' : 'a');
        if (row % 5 == 0) value += " 中文";
        return value;
    };
    GeneratedSource source("Textos", {{"Único", ColumnKind::Text, 0}, {"Repetido", ColumnKind::Text, 0}}, 3000,
                           [&](std::size_t row, std::size_t column) {
                               return column == 0 ? text(textOf(row)) : text(row % 2 ? "par" : "ímpar");
                           });
    const auto lines = dumpWorkbook([&] {
        const fs::path path = target("textos");
        write(path, {&source});
        return path;
    }());
    ASSERT_EQ(lines.size(), 3002u);
    for (std::size_t row = 0; row < 3000; ++row)
        ASSERT_EQ(lines[row + 2], "s:" + textOf(row) + "\ts:" + (row % 2 ? "par" : "ímpar")) << "row " << row;
}

TEST_P(WorkbookTest, ProgressCountsRowsOverAllSheetsAndEndsWithTheTotal) {
    auto generator = [](std::size_t row, std::size_t) { return num(static_cast<double>(row)); };
    GeneratedSource first("A", {{"N", ColumnKind::Integer, 0}}, 6000, generator);
    GeneratedSource second("B", {{"N", ColumnKind::Integer, 0}}, 4000, generator);
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    write(target("progresso"), {&first, &second}, [&](std::size_t written, std::size_t total) {
        calls.emplace_back(written, total);
        return true;
    });
    EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{4096, 10000}, {8192, 10000}, {10000, 10000}}));
}

class WorkbookFailureTest : public WorkbookTest {
protected:
    void SetUp() override {
        existing_ = target("existente");
        std::ofstream(existing_) << "conteúdo anterior";
    }
    void expectExistingUntouched() {
        EXPECT_EQ(readFile(existing_), "conteúdo anterior");
        EXPECT_EQ(folder_.entries(), std::vector<std::string>{existing_.filename().string()}) << "a temporary is left";
    }

    GeneratedSource bigSource{"Dados", {{"N", ColumnKind::Integer, 0}, {"Nome", ColumnKind::Text, 0}}, 20000,
                              [](std::size_t row, std::size_t column) {
                                  return column == 0 ? num(static_cast<double>(row)) : text("nome");
                              }};
    fs::path existing_;
};

TEST_P(WorkbookFailureTest, CancellingLeavesTheExistingFile) {
    try {
        write(existing_, {&bigSource}, [](std::size_t, std::size_t) { return false; });
        FAIL() << "no error";
    } catch (const SpreadsheetError &error) {
        EXPECT_TRUE(error.cancelled());
        EXPECT_NE(std::string(error.what()).find("cancelada"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(existing_.string()), std::string::npos) << error.what();
    }
    expectExistingUntouched();
}

TEST_P(WorkbookFailureTest, SourceFailureLeavesTheExistingFile) {
    bigSource.failAt(15000);
    EXPECT_THROW(write(existing_, {&bigSource}), std::runtime_error);
    expectExistingUntouched();
}

TEST_P(WorkbookFailureTest, TextTooLongForACellIsAnErrorNotACut) {
    TableSource source("A", {{"Texto", ColumnKind::Text, 0}}, {{text(std::string(32768, 'x'))}});
    try {
        write(existing_, {&source});
        FAIL() << "no error";
    } catch (const SpreadsheetError &error) {
        const std::string what = error.what();
        EXPECT_TRUE(what.find("32,767") != std::string::npos || what.find("32.767") != std::string::npos) << what;
    }
    expectExistingUntouched();
}

TEST_P(WorkbookFailureTest, NoTableAtAllIsAnError) {
    EXPECT_THROW(write(existing_, {}), SpreadsheetError);
    expectExistingUntouched();
}

TEST_P(WorkbookFailureTest, FolderThatIsAFileIsReportedWithThePath) {
    const fs::path path = existing_ / ("saida" + std::string(GetParam().extension));
    try {
        write(path, {&bigSource});
        FAIL() << "no error";
    } catch (const SpreadsheetError &error) {
        EXPECT_FALSE(error.cancelled());
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    expectExistingUntouched();
}

TEST_P(WorkbookFailureTest, ReadOnlyFolderIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(write(existing_, {&bigSource}), SpreadsheetError);
    fs::permissions(folder_.path(), fs::perms::owner_all);
    expectExistingUntouched();
}

TEST_P(WorkbookFailureTest, SuccessReplacesTheExistingFileKeepingItsPermissions) {
    fs::permissions(existing_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TableSource source("A", {{"N", ColumnKind::Integer, 0}}, {{num(1)}});
    write(existing_, {&source});
    EXPECT_EQ(joined(dumpWorkbook(existing_)), "SHEET A\ns:N*\nn:1.0|0\n");
    EXPECT_EQ(fs::status(existing_).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{existing_.filename().string()});
}

const auto kFormats = ::testing::Values(Format{"Xlsx", ".xlsx", &writeXlsx}, Format{"Xls", ".xls", &writeXls},
                                        Format{"XlsxReference", ".xlsx", &writeXlsxThroughLibxlsxwriter});
const auto kFormatName = [](const auto &info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookTest, kFormats, kFormatName);
INSTANTIATE_TEST_SUITE_P(Formats, WorkbookFailureTest, kFormats, kFormatName);

}  // namespace
}  // namespace conferencia::spreadsheet
