// "conferencia sql" reports the rows a MERGE merged as SQL*Plus reports
// "N rows merged.", in the words it uses for the other counts.

#include <gtest/gtest.h>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

TEST(SqlCommand, MergeReportsTheRowsMerged) {
    const std::string copy = copyOfDemoDatabase("sql-merge.db");
    struct Case {
        std::string statement;
        std::string err;
    };
    const std::string merge =
        "merge into norva_fis.empresa e using (select 1 codigo, 'Matriz' nome from dual"
        " union all select 98, 'Filial nova' from dual) s on (e.codigo_empresa = s.codigo) ";
    const Case cases[] = {
        {merge + "when matched then update set e.nome_fantasia = s.nome"
                 " when not matched then insert (codigo_empresa, razao_social) values (s.codigo, s.nome)",
         "2 linhas mescladas.\n"},
        {merge + "when matched then update set e.nome_fantasia = s.nome where s.codigo = 1", "1 linha mesclada.\n"},
        {merge + "when not matched then insert (codigo_empresa) values (s.codigo)", "0 linhas mescladas.\n"},
    };
    for (const Case &c : cases) {
        const CommandRun r = runConferencia({"sql", "--database", copy, "--", c.statement});
        ASSERT_EQ(r.exitCode, 0) << c.statement << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.statement;
        EXPECT_EQ(r.err, c.err) << c.statement;
    }
}

// Through ODBC (the server extension loaded into the SQLite ODBC driver's
// connection) the same steps run, with the same count.
TEST(SqlCommand, MergeThroughOdbcReportsTheSameCount) {
    if (!*CONFERENCIA_SQLITE_ODBC_DRIVER) GTEST_SKIP() << "no SQLite ODBC driver";
    const std::string copy = copyOfDemoDatabase("sql-merge-odbc.db");
    const std::string connection = std::string("Driver=") + CONFERENCIA_SQLITE_ODBC_DRIVER + ";Database=" + copy +
                                   ";LoadExt=" + CONFERENCIA_SERVER_EXTENSION;
    const CommandRun r = runConferencia(
        {"sql", "--odbc", connection, "--",
         "merge into norva_fis.empresa e using (select 1 codigo, 'Matriz' nome from dual"
         " union all select 98, 'Filial nova' from dual) s on (e.codigo_empresa = s.codigo)"
         " when matched then update set e.nome_fantasia = s.nome delete where e.codigo_empresa = 1"
         " when not matched then insert (codigo_empresa, razao_social) values (s.codigo, s.nome)"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "2 linhas mescladas.\n");
    const CommandRun after = runConferencia(
        {"sql", "--odbc", connection, "--",
         "select count(*) n from norva_fis.empresa where codigo_empresa in (1, 98) and razao_social is not null"});
    EXPECT_EQ(after.out, "N\n1\n") << after.err;
}

}  // namespace
