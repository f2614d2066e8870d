// "conferencia exportar --odbc" reaches the demo database through the
// SQLite ODBC driver with the server extension loaded and writes the same
// workbook, cell for cell, as "--database" on the same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

// Every sheet's name and every cell's value and number format. Fractional
// numbers are compared to 15 significant digits: the SQLite ODBC driver hands
// every computed double over as "%.15g" text, so a sum that SQLite holds as
// 22221.249999999996 arrives as 22221.25 (the same in any format of the
// workbook, which shows two decimals).
const char *kDumpWorkbook = R"(import sys, openpyxl
def text(v):
    return '%.15g' % v if isinstance(v, float) else repr(v)
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print('sheet', ws.title, ws.max_row, ws.max_column)
    for row in ws.iter_rows():
        print(' | '.join('%s %s' % (text(c.value), c.number_format) for c in row))
)";

// Runs the Python dump over one workbook and returns what it printed. The text goes to a file
// beside the workbook, named after it, so embutido.xlsx and odbc.xlsx get separate dumps although
// both calls rewrite the same dump.py. Standard error goes to the same file, so a Python traceback
// appears in the failure message.
std::string dumpWorkbook(const std::string &folder, const std::string &file) {
    const std::string script = folder + "/dump.py", out = file + ".txt";
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the script before Python opens it.
    std::ofstream(script) << kDumpWorkbook;
    const std::string command = "/usr/bin/python3 " + script + " '" + file + "' >'" + out + "' 2>&1";
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(std::system(command.c_str()), 0) << fileContent(out);
    return fileContent(out);
}

// A final newline adds no empty last line, and an empty text gives no lines at all.
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// system_clock counts from the Unix epoch in UTC, so this is the UTC day, zero-padded as the date
// options expect: 5 March 2026 gives 2026-03-05.
std::string today() {
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return text;
}

// Builds the words of one run. The caller's options on where the data comes from follow "exportar"
// directly; company, period and base date are the same for both sources, so two workbooks can
// differ only by the way the database was reached.
std::vector<std::string> exportar(const std::vector<std::string> &where, const std::string &target) {
    std::vector<std::string> words{"exportar"};
    words.insert(words.end(), where.begin(), where.end());
    // The elements are spelled out as std::string because a braced list in a range-for needs one
    // common type; bare literals mixed with today() would not compile.
    for (const std::string &w : {std::string("--empresa"), std::string("1"), std::string("--de"), std::string("2000-01-01"),
                                 std::string("--ate"), today(), std::string("--base"), today(), std::string("--saida"), target})
        words.push_back(w);
    return words;
}

// The embedded run is the reference. Both exit codes are asserted fatally, since without two
// workbooks there is nothing to compare.
TEST(ExportarOdbc, WritesTheSameWorkbookAsTheEmbeddedDatabase) {
    const std::string folder = scratchFolder("exportar-odbc");
    const std::string database = demoFixture().databasePath;
    const CommandRun embedded = runConferencia(exportar({"--database", database}, folder + "/embutido.xlsx"));
    ASSERT_EQ(embedded.exitCode, 0) << embedded.err;
    // LoadExt makes the driver load the server extension into its own connection. The next test
    // leaves out this one key and expects a refusal.
    const std::string connection = std::string("Driver=") + CONFERENCIA_SQLITE_ODBC_DRIVER + ";Database=" + database +
                                   ";LoadExt=" + CONFERENCIA_SERVER_EXTENSION;
    const CommandRun odbc = runConferencia(exportar({"--odbc", connection}, folder + "/odbc.xlsx"));
    ASSERT_EQ(odbc.exitCode, 0) << odbc.err;

    const auto expected = linesOf(dumpWorkbook(folder, folder + "/embutido.xlsx"));
    const auto actual = linesOf(dumpWorkbook(folder, folder + "/odbc.xlsx"));
    // Two dumps that hold almost nothing would compare as equal, so the reference has to be longer
    // than 20 lines for the comparison to mean something.
    EXPECT_GT(expected.size(), 20u) << "the workbook has rows to compare";
    EXPECT_EQ(actual.size(), expected.size());
    int reported = 0;
    // The shorter length bounds the index when the dumps differ in size, which the check above has
    // already reported. The loop stops after five differences, so one shifted row does not flood
    // the log.
    for (size_t i = 0; i < std::min(actual.size(), expected.size()) && reported < 5; ++i)
        if (actual[i] != expected[i]) {
            ++reported;
            ADD_FAILURE() << "line " << i + 1 << "\n  odbc:     " << actual[i] << "\n  embedded: " << expected[i];
        }
}

// The connection is the one used above without LoadExt. The message must name that key, so that
// the user learns what to add to the string.
TEST(ExportarOdbc, WithoutTheServerExtensionSaysHowToLoadIt) {
    const std::string folder = scratchFolder("exportar-odbc-sem");
    const std::string connection =
        std::string("Driver=") + CONFERENCIA_SQLITE_ODBC_DRIVER + ";Database=" + demoFixture().databasePath;
    const CommandRun r = runConferencia(exportar({"--odbc", connection}, folder + "/a.xlsx"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("extensão do servidor não está carregada"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("LoadExt="), std::string::npos) << r.err;
}

// The expected text names the two options, so a failed attempt to connect to DSN=x would not
// satisfy the test.
TEST(ExportarOdbc, DatabaseAndOdbcTogetherAreRefused) {
    const std::string folder = scratchFolder("exportar-odbc-dois");
    const CommandRun r = runConferencia(
        exportar({"--database", demoFixture().databasePath, "--odbc", "DSN=x"}, folder + "/a.xlsx"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("--database ou --odbc"), std::string::npos) << r.err;
}

}  // namespace
