// "conferencia exportar" checks what it can before the seven statements
// run: the company exists, the target folder takes new files, the target
// is not read-only; every message has the command's prefix. It writes
// the name as given, says when it replaces a workbook, tells the rows of
// each sheet and ends naming it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

// Words for a run over March 2001 with a base date inside it. Only company, target and first day
// vary; the first day is a parameter so that the date cases can pass malformed values through
// --de.
std::vector<std::string> exportar(const std::string &empresa, const std::string &target,
                                  const std::string &from = "2001-03-01") {
    return {"exportar", "--database", demoFixture().databasePath, "--empresa", empresa, "--de", from,
            "--ate", "2001-03-31", "--base", "2001-03-20", "--saida", target};
}

// Returns the last line that has text, without its newline. For "a\nbc\n" the last character that
// is not a newline is at 3, the newline before it is at 1, and the two characters from 2 on give
// "bc".
std::string lastLine(const std::string &text) {
    const size_t end = text.find_last_not_of('\n');
    // An empty text, or one made only of newlines, has no last line.
    if (end == std::string::npos) return {};
    // When there is no earlier newline rfind gives npos, and the line then starts at 0.
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Checks line by line that standard error starts with the command's prefix, which is 22 characters
// long with its final space. A blank line in the middle counts as a line without the prefix and
// fails; an empty text passes, so callers check the expected message separately.
void expectEveryLinePrefixed(const std::string &err) {
    size_t start = 0;
    while (start < err.size()) {
        const size_t end = err.find('\n', start);
        EXPECT_EQ(err.compare(start, 22, "conferencia exportar: "), 0) << err;
        // A last line without a newline ends the loop here; one with a newline moves start to the
        // end of the text, and the loop condition ends it.
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// Gives one wrong argument at a time and expects exit code 1, the matching message and no sign
// that loading began.
TEST(ExportarCommand, RefusesBeforeRunningTheStatements) {
    const std::string folder = scratchFolder("exportar");
    // A folder whose name ends in .xlsx: the extension alone must not make it pass for a file.
    std::filesystem::create_directory(folder + "/pasta.xlsx");
    std::filesystem::create_directory(folder + "/saidas");
    // This file is used below as if it were a folder, in somente-leitura.xlsx/a.xlsx.
    std::ofstream(folder + "/somente-leitura.xlsx") << "planilha do usuário";
    ::chmod((folder + "/somente-leitura.xlsx").c_str(), 0444);
    struct Case {
        const char *name;
        std::vector<std::string> words;
        const char *err;
    };
    // The err text is searched as a fragment. The two date cases fail for different reasons and
    // must say so: 2026-02-30 has the right shape but no such day, while 30/02/2026 has the wrong
    // shape.
    const Case cases[] = {
        {"company that does not exist", exportar("999999", folder + "/a.xlsx"), "a empresa 999999 não existe"},
        {"missing folder", exportar("1", folder + "/falta/a.xlsx"), "a pasta de --saida"},
        {"folder that is a file", exportar("1", folder + "/somente-leitura.xlsx/a.xlsx"), "não é uma pasta"},
        {"target that is a folder", exportar("1", folder + "/pasta.xlsx"), "é uma pasta, não um arquivo"},
        {"a folder without an extension", exportar("1", folder + "/saidas"), "saidas é uma pasta, não um arquivo"},
        {"a name ending in a slash", exportar("1", folder + "/nova/"), "nova/ nomeia uma pasta (termina em /), não um arquivo"},
        {"date that does not exist", exportar("1", folder + "/a.xlsx", "2026-02-30"), "--de: a data 2026-02-30 não existe"},
        {"date in another format", exportar("1", folder + "/a.xlsx", "30/02/2026"), "--de espera uma data aaaa-mm-dd"},
    };
    for (const Case &c : cases) {
        const CommandRun r = runConferencia(c.words);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        // The progress text stands for the start of the statements, so its absence shows that the
        // refusal came first.
        EXPECT_EQ(r.err.find("Aguarde carregando"), std::string::npos) << c.name << ": nothing runs";
        expectEveryLinePrefixed(r.err);
    }
    // Checked after the loop, because several cases name this same target and none of them may
    // leave it behind.
    EXPECT_FALSE(std::filesystem::exists(folder + "/a.xlsx"));
}

// The target exists with mode 0444. The refusal must be in Portuguese, and the user's file must
// keep its content.
TEST(ExportarCommand, ReadOnlyTargetIsReportedOnceInPortugueseAndKept) {
    const std::string folder = scratchFolder("exportar-ro");
    const std::string target = folder + "/mensal.xlsx";
    std::ofstream(target) << "planilha do usuário";
    ::chmod(target.c_str(), 0444);
    const CommandRun r = runConferencia(exportar("1", target));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("somente leitura"), std::string::npos) << r.err;
    // Neither English library wording nor a raw log line may appear next to the translated
    // message.
    EXPECT_EQ(r.err.find("Could not"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[ERROR]"), std::string::npos) << r.err;
    expectEveryLinePrefixed(r.err);
    EXPECT_EQ(fileContent(target), "planilha do usuário");
    EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), "mensal.xlsx");
}

// A file created through a private temporary would keep that file's narrower mode after a rename;
// this test requires the mode an ordinary new file gets.
TEST(ExportarCommand, NewWorkbookGetsTheUsualModeAndEveryMessageIsPrefixed) {
    const std::string folder = scratchFolder("exportar-ok");
    const std::string target = folder + "/mensal.xlsx";
    const CommandRun r = runConferencia(exportar("1", target));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectEveryLinePrefixed(r.err);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // umask can only be read by setting it, so it is set to 0 and put back at once. Files created
    // between the two calls would get the wrong mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 the workbook must be 0644; a mode of 0600 would fail here.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// Exports twice to the same upper-case name. The first run must not speak of a replacement, the
// second must, and both must end with the line that names the file.
TEST(ExportarCommand, KeepsTheNameAsGivenSaysWhenItReplacesAndEndsNamingTheFile) {
    const std::string folder = scratchFolder("exportar-nome");
    const std::string target = folder + "/NOV.XLSX";
    const CommandRun first = runConferencia(exportar("1", target));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
    // Counting the folder's entries also catches a leftover temporary, not just a second workbook
    // with the extension in lower case.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "no NOV.xlsx beside it";
    EXPECT_EQ(first.err.find("substituída"), std::string::npos) << first.err;
    EXPECT_EQ(lastLine(first.err), "conferencia exportar: Planilha gravada em " + target) << first.err;

    // Run again, as closing scripts do: replaced, and said so.
    const CommandRun again = runConferencia(exportar("1", target));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Prefix, path and newline are part of the search, so the notice has to be a whole line with
    // nothing after the path.
    EXPECT_NE(again.err.find("conferencia exportar: substituída: " + target + "\n"), std::string::npos) << again.err;
    EXPECT_EQ(lastLine(again.err), "conferencia exportar: Planilha gravada em " + target) << again.err;
    expectEveryLinePrefixed(again.err);
}

// Before its last line the command tells what the workbook holds: a line per
// sheet in tab order with its rows, then the sheets, the rows and the time.
// Nothing goes to standard output, which scripts may take for themselves.
TEST(ExportarCommand, TellsTheRowsOfEachSheetAndTheTimeBeforeNamingTheFile) {
    const std::string folder = scratchFolder("exportar-resumo");
    // Names are compared exactly and in order; the two spaces in "Devolução  Vendas" are part of
    // the tab's name.
    const std::vector<std::string> tabs = {"Títulos a Receber (Faturamento)", "Títulos a Receber (Diversos)",
                                           "Devolução  Vendas",               "Títulos a Pagar (Geral)",
                                           "Devolução Compras",               "Adiantamento Clientes",
                                           "Créditos Indefinidos"};
    // One list of row counts for each format, indexed by run and compared after the loop.
    std::vector<std::string> counts[2];
    int run = 0;
    for (const char *name : {"/mensal.xlsx", "/mensal.xls"}) {
        SCOPED_TRACE(name);
        // The period moves with today instead of using the fixed month of exportar(), and the
        // total checked below must be above zero.
        const CommandRun r = runConferencia({"exportar", "--database", demoFixture().databasePath, "--empresa", "1",
                                             "--de", localDate(-30), "--ate", localDate(0), "--base", localDate(0),
                                             "--saida", folder + name});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "");
        // Captures the tab's name and its count. The count may carry dots between thousands, and
        // "linhas?" also accepts the singular used for one row.
        const std::regex sheetLine("conferencia exportar: planilha \"([^\"]+)\": ([0-9.]+) linhas?\n");
        std::vector<std::string> names;
        long long total = 0;
        // A default-constructed sregex_iterator marks the end of the matches. The iterator points
        // into r.err, which therefore has to stay alive and unchanged during the loop.
        for (std::sregex_iterator i(r.err.begin(), r.err.end(), sheetLine), e; i != e; ++i) {
            names.push_back((*i)[1].str());
            counts[run].push_back((*i)[2].str());
            std::string digits = (*i)[2].str();
            // stoll stops at the first character that is not a digit, so "1.234" would be read as
            // 1; without the dots it is 1234.
            digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
            total += std::stoll(digits);
        }
        EXPECT_EQ(names, tabs) << r.err;
        EXPECT_GT(total, 0) << r.err;
        std::smatch totals;
        // The pattern spans two lines: the totals must come immediately before the line naming the
        // file. The time has a decimal comma and one digit, as in "1,5 s". The match also points
        // into r.err, not into a copy.
        ASSERT_TRUE(std::regex_search(r.err, totals,
                                      std::regex("conferencia exportar: 7 planilhas com ([0-9.]+) linhas? em [0-9]+,[0-9] s\n"
                                                 "conferencia exportar: Planilha gravada em ")))
            << r.err;
        std::string digits = totals[1].str();
        digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        // The announced total has to be the sum of the sheet lines read above, not just a
        // well-formed number.
        EXPECT_EQ(std::stoll(digits), total) << r.err;
        EXPECT_EQ(lastLine(r.err), "conferencia exportar: Planilha gravada em " + folder + name) << r.err;
        ++run;
    }
    EXPECT_EQ(counts[0], counts[1]) << "both formats hold the same rows";
}

}  // namespace
