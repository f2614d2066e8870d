// "conferencia sql" running a script: every statement in order, one
// transaction that COMMIT and ROLLBACK end, a stop at the first error
// (told with its line) that rolls back what was not committed.

#include <gtest/gtest.h>

#include <fstream>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

std::string writeScript(const std::string &name, const std::string &text) {
    const std::string path = scratchFolder("sql-script-" + name) + "/script.sql";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The names of companies 1 and 2 as the database holds them, read by a call of its own.
std::string names(const std::string &database) {
    const CommandRun r = runConferencia({"sql", "--database", database,
                                         "select razao_social from norva_fis.empresa where codigo_empresa in (1, 2) "
                                         "order by codigo_empresa"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

constexpr const char *kBothNames = "RAZAO_SOCIAL\nUm\nDois\n";

TEST(SqlScript, RunsEveryStatementAndCommitsAtTheEnd) {
    const std::string copy = copyOfDemoDatabase("sql-script-ok.db");
    const std::string script = writeScript("ok",
                                           "-- nomes novos\n"
                                           "update norva_fis.empresa set razao_social = 'Um' where codigo_empresa = 1;\n"
                                           "update norva_fis.empresa\n"
                                           "   set razao_social = 'Dois'\n"
                                           " where codigo_empresa = 2\n"
                                           "/\n"
                                           "select razao_social from norva_fis.empresa where codigo_empresa = 1;\n"
                                           "\n"
                                           "begin\n"
                                           "  norva.pkg_norva.set_empresa(2);\n"
                                           "end;\n"
                                           "/\n"
                                           "select norva.pkg_norva.get_empresa e from dual;\n"
                                           "exit\n");
    const CommandRun r = runConferencia({"sql", "--database", copy, "--file", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "RAZAO_SOCIAL\nUm\n\nE\n2\n");
    EXPECT_EQ(r.err, "1 linha atualizada.\n1 linha atualizada.\nProcedimento PL/SQL concluído com sucesso.\n");
    EXPECT_EQ(names(copy), kBothNames);
}

TEST(SqlScript, AnErrorStopsTheScriptWithItsLineAndRollsBackWhatWasNotCommitted) {
    struct Case {
        const char *name;
        std::string script;
        std::string before;  // the names once the script stopped
    };
    const std::string setOne = "update norva_fis.empresa set razao_social = 'Um' where codigo_empresa = 1;\n";
    const std::string setTwo = "update norva_fis.empresa set razao_social = 'Dois' where codigo_empresa = 2;\n";
    const Case cases[] = {
        {"nothing committed", setOne + setTwo + "\nselect * from tabela_que_nao_existe;\nselect 1 x from dual;\n",
         ""},
        {"committed half-way", setOne + "commit;\n" + setTwo + "select * from tabela_que_nao_existe\n/\n",
         "RAZAO_SOCIAL\nUm\n"},
    };
    for (const Case &c : cases) {
        const std::string copy = copyOfDemoDatabase("sql-script-stop.db");
        const std::string original = names(copy);
        const CommandRun r = runConferencia({"sql", "--database", copy, "--file", writeScript("stop", c.script)});
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find("conferencia sql: linha 4: ORA-00942: table or view does not exist"), std::string::npos)
            << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("o script parou na instrução da linha 4"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("desfeito (rollback)"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name << ": the statement after the error did not run";
        const std::string now = names(copy);
        if (c.before.empty()) {
            EXPECT_EQ(now, original) << c.name;
        } else {
            EXPECT_EQ(now.substr(0, c.before.size()), c.before) << c.name;
            EXPECT_EQ(now.find("Dois"), std::string::npos) << c.name;
        }
    }
}

// Through ODBC the transaction is the driver's: the same stop, the same rollback.
TEST(SqlScript, AnOdbcScriptStopsAndRollsBackToo) {
    if (!*CONFERENCIA_SQLITE_ODBC_DRIVER) GTEST_SKIP() << "no SQLite ODBC driver";
    const std::string copy = copyOfDemoDatabase("sql-script-odbc.db");
    const std::string connection = std::string("Driver=") + CONFERENCIA_SQLITE_ODBC_DRIVER + ";Database=" + copy +
                                   ";LoadExt=" + CONFERENCIA_SERVER_EXTENSION;
    const CommandRun r = runConferencia(
        {"sql", "--odbc", connection, "--file", "-"}, {},
        "update norva_fis.empresa set razao_social = 'Um' where codigo_empresa = 1;\ncommit;\n"
        "update norva_fis.empresa set razao_social = 'Dois' where codigo_empresa = 2;\nselect * from nada;\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("linha 4: ORA-00942"), std::string::npos) << r.err;
    const std::string now = names(copy);
    EXPECT_EQ(now.rfind("RAZAO_SOCIAL\nUm\n", 0), 0u) << now;
    EXPECT_EQ(now.find("Dois"), std::string::npos) << now;
}

TEST(SqlScript, ContinuarGoesOnAndFailsAtTheEnd) {
    const std::string copy = copyOfDemoDatabase("sql-script-continue.db");
    const std::string script = writeScript("continue",
                                           "update norva_fis.empresa set razao_social = 'Um' where codigo_empresa = 1;\n"
                                           "select 1/0 x from dual;\n"
                                           "select nada from dual;\n"
                                           "update norva_fis.empresa set razao_social = 'Dois' where codigo_empresa = 2;\n"
                                           "select 'fim' x from dual;\n");
    const CommandRun r = runConferencia({"sql", "--database", copy, "--continuar", "--file", script});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "X\nfim\n");
    EXPECT_NE(r.err.find("linha 2: ORA-01476"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("linha 3: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 instruções falharam"), std::string::npos) << r.err;
    EXPECT_EQ(names(copy), kBothNames);
}

TEST(SqlScript, RollbackUndoesUpToTheLastCommit) {
    const std::string copy = copyOfDemoDatabase("sql-script-rollback.db");
    const CommandRun r = runConferencia(
        {"sql", "--database", copy, "--file",
         writeScript("rollback", "update norva_fis.empresa set razao_social = 'Um' where codigo_empresa = 1;\n"
                                 "COMMIT;\n"
                                 "update norva_fis.empresa set razao_social = 'Outro' where codigo_empresa = 1;\n"
                                 "update norva_fis.empresa set razao_social = 'Dois' where codigo_empresa = 2;\n"
                                 "rollback;\n"
                                 "update norva_fis.empresa set razao_social = 'Dois' where codigo_empresa = 2;\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Commit concluído.\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Rollback concluído.\n"), std::string::npos) << r.err;
    EXPECT_EQ(names(copy), kBothNames);
}

TEST(SqlScript, ReadsStandardInputWhenAskedOrWhenNoStatementIsGiven) {
    const std::string script = "select 1 a from dual;\nselect 2 b from dual\n/\n";
    for (const std::vector<std::string> &words : {std::vector<std::string>{"--file", "-"}, std::vector<std::string>{}}) {
        std::vector<std::string> all = {"sql", "--database", demoFixture().databasePath};
        all.insert(all.end(), words.begin(), words.end());
        const CommandRun r = runConferencia(all, {}, script);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "A\n1\n\nB\n2\n");
    }
    const CommandRun empty = runConferencia({"sql", "--database", demoFixture().databasePath, "--file", "-"}, {},
                                            "-- nada\n\n");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("a entrada padrão não tem nenhuma instrução"), std::string::npos) << empty.err;
    const CommandRun ansi = runConferencia({"sql", "--database", demoFixture().databasePath, "--file", "-"}, {},
                                           "select 'Maring\xE1' x from dual;\n");
    EXPECT_EQ(ansi.exitCode, 1);
    EXPECT_NE(ansi.err.find("a entrada padrão não está em UTF-8 (linha 1, coluna 15, byte E1)"), std::string::npos)
        << ansi.err;
}

// Notepad's "ANSI", CRLF line ends and a PL/SQL block, as a script written
// on Windows for SQL*Plus comes.
TEST(SqlScript, TakesAWindowsScript) {
    const std::string copy = copyOfDemoDatabase("sql-script-windows.db");
    const std::string script = writeScript("windows",
                                           "REM empresas\r\n"
                                           "update norva_fis.empresa set razao_social = 'Maring\xE1' where codigo_empresa = 1;\r\n"
                                           "\r\n"
                                           "BEGIN\r\n"
                                           "  norva.pkg_norva.set_empresa(2);\r\n"
                                           "END;\r\n"
                                           "/\r\n"
                                           "select count(*) n from norva_fis.empresa where razao_social = 'Maring\xE1'\r\n"
                                           "/\r\n");
    const CommandRun r =
        runConferencia({"sql", "--database", copy, "--codificacao", "windows-1252", "--file", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "N\n1\n");
}

TEST(SqlScript, ParamsGoToTheStatementsThatHaveThem) {
    const std::string script = writeScript("params", "select :a a from dual;\nselect :b b, :a a2 from dual;\n");
    const CommandRun r = runConferencia(
        {"sql", "--database", demoFixture().databasePath, "--param", "a=1", "--param", "b:texto=007", "--file", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "A\n1\n\nB\tA2\n007\t1\n");
    const CommandRun unused = runConferencia(
        {"sql", "--database", demoFixture().databasePath, "--param", "a=1", "--param", "c=2", "--file", script});
    EXPECT_EQ(unused.exitCode, 1);
    EXPECT_EQ(unused.out, "");
    EXPECT_NE(unused.err.find("nenhuma instrução do script tem o parâmetro :c"), std::string::npos) << unused.err;
}

}  // namespace

namespace {

// SQL*Plus habits in a script: SET and SHOW lines are refused by name, each
// on its own line, and the next statement still runs; EXEC runs its call as
// a block; a plan explained is told on the error stream, displayed on the
// output.
TEST(SqlScript, SqlPlusCommandsAreRefusedByNameWithoutTakingTheNextStatement) {
    const std::string script = writeScript("sqlplus",
                                           "set linesize 200\n"
                                           "show user\n"
                                           "select 1 x from dual;\n"
                                           "exec norva.pkg_norva.set_empresa(2)\n"
                                           "select norva.pkg_norva.get_empresa e from dual;\n"
                                           "explain plan for select 1 from dual;\n");
    const CommandRun r =
        runConferencia({"sql", "--database", demoFixture().databasePath, "--continuar", "--file", script});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "X\n1\n\nE\n2\n") << r.err;
    EXPECT_NE(r.err.find("linha 1: comando do SQL*Plus não suportado: set linesize 200"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("linha 2: comando do SQL*Plus não suportado: show user"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Procedimento PL/SQL concluído com sucesso."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Explicado."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 instruções falharam"), std::string::npos) << r.err;
}

}  // namespace
