// "conferencia sql --formato": CSV as RFC 4180 and spreadsheets read it
// (checked with Python's csv module and, when installed, LibreOffice in
// pt-BR), and the aligned table.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

constexpr const char *kStatement =
    "select 1234.56 valor, 42 n, '007' codigo, 'a;b,\"c\"' || chr(10) || 'd' texto, null nada, "
    "to_date('2026-02-28', 'yyyy-mm-dd') dia, -0.5 neg from dual";

CommandRun sql(std::vector<std::string> words) {
    words.insert(words.begin(), {"sql", "--database", demoFixture().databasePath});
    return runConferencia(words);
}

// What a program printed on standard output, and its exit code.
std::pair<int, std::string> capture(const std::string &command) {
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, out};
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string saved(const std::string &name, const std::string &content) {
    const std::string path = scratchFolder("sql-output-" + name) + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// The rows as Python's csv module reads the file, as JSON.
std::string readByPython(const std::string &path, char delimiter) {
    const auto [code, out] = capture(
        std::string("/usr/bin/python3 -c 'import csv, json, sys\n"
                    "with open(sys.argv[1], newline=\"\", encoding=\"utf-8-sig\") as f:\n"
                    "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], strict=True)), ensure_ascii=False))' ") +
        path + " '" + delimiter + "'");
    EXPECT_EQ(code, 0) << out;
    return out;
}

TEST(SqlOutput, CsvIsReadBackAsWrittenByPython) {
    const CommandRun r = sql({"--formato", "csv", kStatement});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "\"VALOR\",\"N\",\"CODIGO\",\"TEXTO\",\"NADA\",\"DIA\",\"NEG\"\r\n"
              "1234.56,42,\"007\",\"a;b,\"\"c\"\"\nd\",,2026-02-28,-0.5\r\n");
    EXPECT_EQ(readByPython(saved("plain.csv", r.out), ','),
              "[[\"VALOR\", \"N\", \"CODIGO\", \"TEXTO\", \"NADA\", \"DIA\", \"NEG\"], "
              "[\"1234.56\", \"42\", \"007\", \"a;b,\\\"c\\\"\\nd\", \"\", \"2026-02-28\", \"-0.5\"]]\n");
}

TEST(SqlOutput, RegionalCsvHasTheBrazilianSeparatorsAndTheUtf8Mark) {
    const CommandRun r = sql({"--formato", "csv", "--regional", kStatement});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "\xEF\xBB\xBF\"VALOR\";\"N\";\"CODIGO\";\"TEXTO\";\"NADA\";\"DIA\";\"NEG\"\r\n"
              "1234,56;42;\"007\";\"a;b,\"\"c\"\"\nd\";;2026-02-28;-0,5\r\n");
    EXPECT_EQ(readByPython(saved("regional.csv", r.out), ';'),
              "[[\"VALOR\", \"N\", \"CODIGO\", \"TEXTO\", \"NADA\", \"DIA\", \"NEG\"], "
              "[\"1234,56\", \"42\", \"007\", \"a;b,\\\"c\\\"\\nd\", \"\", \"2026-02-28\", \"-0,5\"]]\n");
    // One mark for the whole output, however many results.
    const CommandRun two = runConferencia({"sql", "--database", demoFixture().databasePath, "--formato", "csv",
                                           "--regional", "--file", "-"},
                                          {}, "select 1 a from dual;\nselect 2.5 b from dual;\n");
    EXPECT_EQ(two.out, "\xEF\xBB\xBF\"A\"\r\n1\r\n\n\"B\"\r\n2,5\r\n") << two.err;
}

// LibreOffice with Brazilian settings, told to take quoted fields as text
// (its "Formatar campos entre aspas como texto"), reads the numbers as
// numbers and keeps the leading zeros.
TEST(SqlOutput, RegionalCsvOpensInLibreOfficeWithNumbersAsNumbers) {
    if (capture("command -v soffice").second.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    const CommandRun r = sql({"--formato", "csv", "--regional",
                              "select 1234.56 valor, '007' codigo, 'Maringá' cidade, -0.5 neg from dual"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string csv = saved("libreoffice.csv", r.out);
    const std::string folder = csv.substr(0, csv.rfind('/'));
    const auto [converted, log] = capture(
        "cd " + folder + " && HOME=" + folder + " soffice --headless --norestore \"-env:UserInstallation=file://" +
        folder + "/perfil\" --infilter=CSV:59,34,76,1,,1046,true,true --convert-to xlsx libreoffice.csv 2>&1");
    ASSERT_EQ(converted, 0) << log;
    const auto [code, cells] = capture(
        "/usr/bin/python3 -c 'import openpyxl, sys\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "print([(type(c.value).__name__, c.value) for c in ws[2]])' " +
        folder + "/libreoffice.xlsx");
    ASSERT_EQ(code, 0) << cells;
    EXPECT_EQ(cells, "[('float', 1234.56), ('str', '007'), ('str', 'Maringá'), ('float', -0.5)]\n");
}

TEST(SqlOutput, TableIsAlignedWithNumbersToTheRight) {
    const CommandRun r = sql({"--formato", "tabela",
                              "select 1 n, 1.5 f, 'ação' t, null z from dual union all "
                              "select 22, -3, 'x' || chr(9) || 'y', 'w' from dual"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "N  | F   | T    | Z\n"
              "---+-----+------+--\n"
              " 1 | 1.5 | ação |\n"
              "22 |  -3 | x\\ty | w\n"
              "(2 linhas)\n");
    const CommandRun regional = sql({"--formato", "tabela", "--regional", "select 2.5 valor from dual where 1 = 0"});
    EXPECT_EQ(regional.out, "VALOR\n-----\n(0 linhas)\n") << regional.err;
    const CommandRun one = sql({"--formato", "tabela", "--regional", "select 2.5 valor from dual"});
    EXPECT_EQ(one.out, "VALOR\n-----\n  2,5\n(1 linha)\n") << one.err;
}

TEST(SqlOutput, FormatOptionsAreChecked) {
    struct Case {
        std::vector<std::string> words;
        const char *err;
    };
    const Case cases[] = {
        {{"--formato", "xlsx", "select 1 x from dual"}, "--formato: \"xlsx\" não é aceito; use tsv, csv ou tabela"},
        {{"--regional", "select 1 x from dual"}, "--regional vale para --formato csv e tabela"},
        {{"--continuar", "select 1 x from dual"}, "--continuar vale para um script"},
    };
    for (const Case &c : cases) {
        const CommandRun r = sql(c.words);
        EXPECT_EQ(r.exitCode, 1) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // Not a terminal: TSV unless told otherwise.
    EXPECT_EQ(sql({"select 1.5 x from dual"}).out, "X\n1.5\n");
}

}  // namespace
