// The statements of a SQL*Plus-style script: where each ends, where it
// starts, what lies between them.

#include "cli/sql_script_splitter.h"

#include <gtest/gtest.h>

using namespace conferencia::cli;

namespace {

struct Expected {
    std::string text;
    int line;
    bool plsql = false;
};

void expectStatements(const std::string &name, const std::string &script, const std::vector<Expected> &expected) {
    const std::vector<ScriptStatement> got = splitSqlScript(script);
    ASSERT_EQ(got.size(), expected.size()) << name;
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].text, expected[k].text) << name << " #" << k;
        EXPECT_EQ(got[k].line, expected[k].line) << name << " #" << k;
        EXPECT_EQ(got[k].plsql, expected[k].plsql) << name << " #" << k;
    }
}

TEST(SqlScriptSplitter, EndsStatementsAtSemicolonsAndSlashLines) {
    struct Case {
        const char *name;
        std::string script;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"one per line", "select 1 from dual;\nselect 2 from dual;\n",
         {{"select 1 from dual", 1}, {"select 2 from dual", 2}}},
        {"over lines, ended by a slash line", "select 1\n  from dual\n/\nselect 2 from dual\n /  \n",
         {{"select 1\n  from dual", 1}, {"select 2 from dual", 4}}},
        {"two on one line", "select 1 from dual; select 2 from dual;",
         {{"select 1 from dual", 1}, {"select 2 from dual", 1}}},
        {"last one unended", "select 1 from dual;\n\nselect 2\nfrom dual",
         {{"select 1 from dual", 1}, {"select 2\nfrom dual", 3}}},
        {"CRLF", "select 1 from dual;\r\nupdate t set a = 1\r\n/\r\n",
         {{"select 1 from dual", 1}, {"update t set a = 1", 2}}},
        {"semicolons in quotes and comments",
         "select ';' a, \"x;y\" b, q'[;']' c from dual -- no fim;\nwhere 1 = 1 /* ; */;\nselect 'it''s;' from dual;",
         {{"select ';' a, \"x;y\" b, q'[;']' c from dual -- no fim;\nwhere 1 = 1 /* ; */", 1},
          {"select 'it''s;' from dual", 3}}},
        {"a quoted text over lines with a slash line inside",
         "insert into t values ('a\n/\nb');\nselect 1 from dual;",
         {{"insert into t values ('a\n/\nb')", 1}, {"select 1 from dual", 4}}},
        {"blanks, comments and REM between statements",
         "-- cabeçalho\nREM autor\nrem\nremark x\n\n  \nselect 1 from dual;\n-- fim\n",
         {{"select 1 from dual", 7}}},
        {"a word that begins with rem is a statement", "rename a to b;\n", {{"rename a to b", 1}}},
        {"a slash between statements runs nothing", "select 1 from dual;\n/\n", {{"select 1 from dual", 1}}},
        {"exit ends the script", "select 1 from dual;\nexit\nselect 2 from dual;\n", {{"select 1 from dual", 1}}},
        {"quit; ends it too", "select 1 from dual;\nQUIT;\nselect 2 from dual;\n", {{"select 1 from dual", 1}}},
        {"nothing", "\n-- só comentário\n\n", {}},
        {"semicolons with nothing before them", ";\nselect 1 from dual; ;\n  ; select 2 from dual;",
         {{"select 1 from dual", 2}, {"select 2 from dual", 3}}},
        {"a block after a lone semicolon", "; begin null; end;\n/\n", {{"begin null; end;", 1, true}}},
    };
    for (const Case &c : cases) expectStatements(c.name, c.script, c.expected);
}

TEST(SqlScriptSplitter, PlsqlBlocksKeepTheirSemicolonsUntilTheSlashLine) {
    const std::string script =
        "declare\n  n number;\nbegin\n  n := 1;\nend;\n/\n"
        "BEGIN norva.pkg_norva.set_empresa(2); END;\n/\n"
        "create or replace procedure p is begin null; end;\n/\n"
        "create table t (a number);\n"
        "commit;\n";
    expectStatements("blocks", script,
                     {{"declare\n  n number;\nbegin\n  n := 1;\nend;", 1, true},
                      {"BEGIN norva.pkg_norva.set_empresa(2); END;", 7, true},
                      {"create or replace procedure p is begin null; end;", 9, true},
                      {"create table t (a number)", 11},
                      {"commit", 12}});
}

TEST(SqlScriptSplitter, TellsWhileAStatementIsPending) {
    SqlScriptSplitter s;
    EXPECT_TRUE(s.addLine("select 1").empty());
    EXPECT_TRUE(s.pending());
    EXPECT_EQ(s.pendingLines(), 1);
    EXPECT_TRUE(s.addLine("from dual").empty());
    EXPECT_EQ(s.pendingLines(), 2);
    const auto done = s.addLine("where 1 = 1;");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].text, "select 1\nfrom dual\nwhere 1 = 1");
    EXPECT_FALSE(s.pending());
    EXPECT_FALSE(s.exited());
    s.addLine("exit");
    EXPECT_TRUE(s.exited());
}

TEST(SqlScriptSplitter, KnowsCommitAndRollbackAlone) {
    struct Case {
        const char *statement;
        TransactionControl expected;
    };
    const Case cases[] = {
        {"commit", TransactionControl::Commit},
        {"COMMIT WORK", TransactionControl::Commit},
        {"-- grava\n Commit ", TransactionControl::Commit},
        {"rollback", TransactionControl::Rollback},
        {"rollback /* tudo */ work", TransactionControl::Rollback},
        {"rollback to savepoint a", TransactionControl::None},
        {"commit_log", TransactionControl::None},
        {"select commit from dual", TransactionControl::None},
    };
    for (const Case &c : cases) EXPECT_EQ(transactionControlOf(c.statement), c.expected) << c.statement;
}

}  // namespace

namespace {

// SQL*Plus's and psql's commands of one line end with it, with or without
// ";": they never run into the next statement.
TEST(SqlScriptSplitter, CommandsOfOneLineEndWithTheirLine) {
    expectStatements("SET and SHOW before a query",
                     "set linesize 200\nshow user\nselect user from dual;\n",
                     {{"set linesize 200", 1}, {"show user", 2}, {"select user from dual", 3}});
    expectStatements("DESC without a semicolon", "desc norva_fis.empresa\nselect 1 from dual;\n",
                     {{"desc norva_fis.empresa", 1}, {"select 1 from dual", 2}});
    expectStatements("EXEC as a block", "exec norva.pkg_norva.set_empresa(2);\n",
                     {{"BEGIN norva.pkg_norva.set_empresa(2); END;", 1, true}});
    expectStatements("@ and a backslash command", "@outro.sql\n\\d\nselect 1 from dual;\n",
                     {{"@outro.sql", 1}, {"\\d", 2}, {"select 1 from dual", 3}});
    expectStatements("SET ROLE and SET TRANSACTION are SQL",
                     "set role norva_user identified by \"x\";\nset transaction read only;\n",
                     {{"set role norva_user identified by \"x\"", 1}, {"set transaction read only", 2}});
    expectStatements("a block after SHOW", "show user\nbegin\n  null;\nend;\n/\n",
                     {{"show user", 1}, {"begin\n  null;\nend;", 2, true}});
    expectStatements("inside a statement the words are SQL", "select show, col\nfrom t;\n",
                     {{"select show, col\nfrom t", 1}});
}

TEST(SqlScriptSplitter, CommandsItDoesNotOfferAreToldByName) {
    struct Case {
        const char *line;
        LineCommand kind;
    } cases[] = {{"set linesize 200", LineCommand::Unsupported}, {"SPOOL saida.txt", LineCommand::Unsupported},
                 {"whenever sqlerror exit 1", LineCommand::Unsupported}, {"@@x.sql", LineCommand::Unsupported},
                 {"\\q", LineCommand::Unsupported}, {"desc t", LineCommand::Describe},
                 {"execute p", LineCommand::Execute}, {"set role r identified by \"s\"", LineCommand::None},
                 {"select 1 from dual", LineCommand::None}, {"-- set x", LineCommand::None}};
    for (const Case &c : cases) EXPECT_EQ(lineCommandOf(c.line), c.kind) << c.line;
    EXPECT_EQ(unsupportedCommandMessage("set linesize 200;"),
              "comando do SQL*Plus não suportado: set linesize 200 (conferencia sql executa instruções SQL, blocos "
              "PL/SQL, DESC e EXEC; veja --help)");
    EXPECT_EQ(unsupportedCommandMessage("\\d").substr(0, 16), "comando do psql ");
}

}  // namespace
