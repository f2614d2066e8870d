// The "exportar" command and the batch export behind it: one sheet per tab
// named after its caption, the grid export's layout, read back by real
// readers; exit 1 with the error and no file on failure.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "consultation/batch_export.h"
#include "consultation_fixture.h"
#include "demo_fixture.h"

using namespace conferencia;
using namespace conferencia::testing;

namespace {

// Runs the command-line program through the shell as a user would and judges it by exit code,
// stderr text and the workbook it leaves on disk. Success cases hand that workbook to a Python
// script built on openpyxl or xlrd and search the script's printed lines for expected text, so the
// format is checked by independent readers. Failure cases work on a copy of the database with
// tables renamed, or on bad arguments, and check that no output file appears. The tests share one
// database and one scratch folder whose capture files are reused under fixed names, so runs must
// follow one another, not overlap.
struct CommandResult {
    int exitCode;
    std::string err;
};

// The text goes to the shell as it stands, so callers quote their own paths. Only stderr is
// captured; the file is truncated by the redirection on each run, so a result never carries text
// from the run before.
CommandResult runCommand(const std::string &arguments) {
    const std::string errFile = demoFixture().folder + "/exportar.err";
    const std::string command = std::string(CONFERENCIA_CLI) + " exportar " + arguments + " 2>" + errFile;
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    // A child ended by a signal has no exit status; -1 then matches neither the 0 nor the 1 the
    // tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

/// Runs a Python check on `file`; its stdout is returned.
std::string python(const std::string &script, const std::string &file) {
    const std::string scriptFile = demoFixture().folder + "/check.py";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python opens it.
    std::ofstream(scriptFile) << script;
    const std::string outFile = demoFixture().folder + "/check.out";
    const std::string command = "/usr/bin/python3 " + scriptFile + " '" + file + "' >" + outFile + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    // A failed script is reported with its traceback, since stderr joins stdout in the file. It
    // has to be EXPECT: the ASSERT macros return without a value and don't compile in a function
    // returning a string.
    EXPECT_EQ(status, 0) << text.str();
    return text.str();
}

// Columns are looked up by header text, so reordering them is harmless, while a missing header
// raises an error and makes the script exit nonzero. Index 3 is the fourth sheet; row 1 is the
// header, row 2 the first data row, and the last row is read as the footer.
const char *kReadXlsx = R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    rows = list(ws.iter_rows(values_only=True))
    print(ws.title, '|', len(rows), '|', ' ; '.join(str(v) for v in rows[0]))
ws = wb.worksheets[3]
header = [c.value for c in ws[1]]
col = header.index('Valor Rateio') + 1
value = ws.cell(row=2, column=col).value
print('money', ws.cell(row=2, column=col).number_format, 'number' if isinstance(value, (int, float)) else type(value).__name__)
col = header.index('Emissão') + 1
print('date', ws.cell(row=2, column=col).number_format, type(ws.cell(row=2, column=col).value).__name__)
last = ws.max_row
print('footer', ws.cell(row=last, column=header.index('Valor Rateio') + 1).value)
)";

// Indexes count from 0 here: sheet 6 is the seventh, and row 1 is the first below the header. xlrd
// accepts formatting_info only for the old binary format, so an xlsx saved under an xls name would
// fail to open.
const char *kReadXls = R"(import sys, xlrd
wb = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for s in wb.sheets():
    print(s.name, '|', s.nrows)
s = wb.sheet_by_index(6)
print('types', s.cell_type(1, 0), s.cell_type(1, 2), s.cell_type(1, 6))
)";

// The database is built once for the suite and shared through a static pointer. Tests must leave
// it unchanged; one that needs a damaged schema works on a copy.
class BatchExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() { path_ = new std::string(fixtureDatabase("batch.db")); }
    static void TearDownTestSuite() { delete path_; }
    static std::string *path_;

    // Deletes what an earlier run left under this name, so that a file found later was written by
    // the command under test. Removing a file that isn't there is no error.
    std::string output(const std::string &name) {
        const std::string file = demoFixture().folder + "/" + name;
        std::filesystem::remove(file);
        return file;
    }
    std::string arguments(const std::string &database, const std::string &out) {
        return "--database '" + database + "' --empresa 77 --de 2001-03-01 --ate 2001-03-31 --base 2001-03-20 --saida '" +
               out + "'";
    }
};

std::string *BatchExport::path_ = nullptr;

}  // namespace

TEST_F(BatchExport, WritesOneSheetPerTabNamedAfterItsCaptionAsTheGridLaysItOut) {
    const std::string out = output("conferencia.xlsx");
    const CommandResult r = runCommand(arguments(*path_, out));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const auto &tab : consultation::consultationTabs())
        EXPECT_NE(r.err.find(consultation::loadingMessage(tab)), std::string::npos) << tab.caption;

    const std::string text = python(kReadXlsx, out);
    EXPECT_NE(text.find("Títulos a Receber (Faturamento) | "), std::string::npos) << text;
    // Both spaces belong to the expected sheet name; collapsing them to one makes the search fail.
    EXPECT_NE(text.find("Devolução  Vendas | "), std::string::npos) << text;
    EXPECT_NE(text.find("Créditos Indefinidos | "), std::string::npos) << text;
    EXPECT_NE(text.find("Origem ; Grupo ; Descrição ; Conta Contábil ; Chave"), std::string::npos) << text;
    EXPECT_NE(text.find("money #,##0.00 number"), std::string::npos) << text;
    EXPECT_NE(text.find("date dd/mm/yyyy datetime"), std::string::npos) << text;
    // Tab 4 of company 77: lines 30 + 20, the title without lines and the one of value 0 add nothing.
    EXPECT_NE(text.find("footer 50"), std::string::npos) << text;
}

TEST_F(BatchExport, WritesXlsWithTypedCellsWhateverTheExtensionCase) {
    const std::string out = output("conferencia.XLS");
    // Called only for its deletion: a leftover lower-case file would break the check below that
    // the extension's case is kept. The two names are distinct only on a case-sensitive file
    // system.
    output("conferencia.xls");
    const CommandResult r = runCommand(arguments(*path_, out));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(demoFixture().folder + "/conferencia.xls")) << "the name is kept as given";
    const std::string text = python(kReadXls, out);
    EXPECT_NE(text.find("Adiantamento Clientes | "), std::string::npos) << text;
    // Tab 7: the credit key is a number, the movement date a date (3), the value a number (2).
    EXPECT_NE(text.find("types 2 3 2"), std::string::npos) << text;
}

// Two tabs' statements run at once and payables start early, yet the error
// told is the one a run of the tabs in order meets first, and the tabs after
// it do not start.
TEST_F(BatchExport, FailingStatementExitsOneWithTheFirstFailedTabsErrorAndLeavesNoFile) {
    struct Case {
        const char *name;
        std::vector<std::string> removedTables;
        const char *toldStatement;  // told with the error: a column only that tab's statement names
        const char *untoldStatement;
        const char *neverStarted;
    } cases[] = {
        {"payables", {"NORVA_FIN__CUSTO_TITULO_PAGAR"}, "valor_parcela", "TIPO_DEVOLUCAO",
         "Adiantamento Clientes"},
        {"sales returns and payables",
         {"NORVA_FIN__CUSTO_TITULO_PAGAR", "NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM"},
         "TIPO_DEVOLUCAO",
         "valor_parcela",
         "Créditos Indefinidos"},
    };
    for (const Case &c : cases) {
        // The fixture's database holds company 77, which the command checks first.
        const std::string broken = demoFixture().folder + "/broken-batch.db";
        // Overwriting restores the full schema for each case, so the tables renamed for the first
        // don't stay missing by accident in the second.
        std::filesystem::copy_file(*path_, broken, std::filesystem::copy_options::overwrite_existing);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(broken.c_str(), &db), SQLITE_OK);
        // A renamed table makes the statements that name it fail, while the other tabs can still
        // be read.
        for (const std::string &table : c.removedTables)
            ASSERT_EQ(sqlite3_exec(db, ("ALTER TABLE " + table + " RENAME TO GONE_" + table).c_str(), nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << table;
        sqlite3_close(db);

        const std::string out = output("broken.xlsx");
        const CommandResult r = runCommand(arguments(broken, out));
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find("ORA-00942"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.toldStatement), std::string::npos) << c.name << ": " << r.err;
        // In the second case both statements are broken, so this shows that the later tab's error
        // is held back; in the first, the sales returns table is intact and has no error to tell.
        EXPECT_EQ(r.err.find(c.untoldStatement), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find(c.neverStarted), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find("Planilha gravada"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
        // Neither the final name nor the one with the added suffix may remain after a failure.
        EXPECT_FALSE(std::filesystem::exists(out + ".partial")) << c.name;
    }
}

TEST_F(BatchExport, RefusesBadArgumentsBeforeRunning) {
    struct Case {
        const char *name;
        std::string arguments;
    };
    const std::string out = output("never.xlsx");
    // Each case spoils one argument and keeps the rest valid, so the refusal can be put down to
    // that argument. For example, 2001-02-30 has the right shape but is no calendar day, and
    // 2001-04-01 is a real day but falls after the end, 2001-03-31.
    const Case cases[] = {
        {"unsupported extension",
         "--database '" + *path_ + "' --empresa 77 --de 2001-03-01 --ate 2001-03-31 --base 2001-03-20 --saida x.csv"},
        {"date that does not exist",
         "--database '" + *path_ + "' --empresa 77 --de 2001-02-30 --ate 2001-03-31 --base 2001-03-20 --saida '" + out + "'"},
        {"period reversed",
         "--database '" + *path_ + "' --empresa 77 --de 2001-04-01 --ate 2001-03-31 --base 2001-03-20 --saida '" + out + "'"},
        {"missing company", "--database '" + *path_ + "' --de 2001-03-01 --ate 2001-03-31 --base 2001-03-20 --saida '" + out + "'"},
    };
    for (const Case &c : cases) {
        const CommandResult r = runCommand(c.arguments);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_FALSE(r.err.empty()) << c.name;
        // Loading text on stderr would mean the command had begun on the tabs before refusing.
        EXPECT_EQ(r.err.find("Aguarde carregando"), std::string::npos) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}
