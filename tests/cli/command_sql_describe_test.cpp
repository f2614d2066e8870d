// "conferencia sql" as a support analyst's console: DESCRIBE as SQL*Plus
// prints it (a header of Name, Null? and Type, the name in 41 columns and
// Null? in 8, "NOT NULL" for a mandatory column, NUMBER(p,s) / VARCHAR2(n) /
// DATE), the engine's plan of a statement with --plano, and EXPLAIN PLAN FOR
// with DBMS_XPLAN.DISPLAY in one session.

#include <gtest/gtest.h>

#include <fstream>

#include "cli/describe_object.h"
#include "cli/explain_plan.h"
#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "run_command.h"

using namespace conferencia;
using namespace conferencia::testing;

namespace {

CommandRun sql(std::vector<std::string> words) {
    words.insert(words.begin(), {"sql", "--database", demoFixture().databasePath});
    return runConferencia(words);
}

TEST(SqlDescribe, DescribePrintsTheColumnsAsSqlPlusDoes) {
    const std::string empresa =
        " Name                                      Null?    Type\n"
        " ----------------------------------------- -------- ----------------------------\n"
        " CODIGO_EMPRESA                            NOT NULL NUMBER\n"
        " RAZAO_SOCIAL                                       VARCHAR2(100)\n"
        " NOME_FANTASIA                                      VARCHAR2(60)\n"
        " CNPJ                                               VARCHAR2(18)\n"
        " CIDADE                                             VARCHAR2(60)\n"
        " UF                                                 VARCHAR2(2)\n"
        " CODIGO_INDICE                                      NUMBER\n";
    for (const char *statement : {"desc norva_fis.empresa", "DESCRIBE NORVA_FIS.EMPRESA;", "  Desc\tnorva_fis.Empresa  "}) {
        const CommandRun r = sql({statement});
        ASSERT_EQ(r.exitCode, 0) << statement << ": " << r.err;
        EXPECT_EQ(r.out, empresa) << statement;
    }
    const CommandRun titles = sql({"desc norva_fin.titulo_receber"});
    ASSERT_EQ(titles.exitCode, 0) << titles.err;
    EXPECT_NE(titles.out.find("\n VALOR                                              NUMBER(15,2)\n"), std::string::npos)
        << titles.out;
    EXPECT_NE(titles.out.find("\n DATA_EMISSAO                                       DATE\n"), std::string::npos)
        << titles.out;
    // A bare name is SYS's when the user has none of that name.
    EXPECT_EQ(sql({"desc dual"}).out,
              " Name                                      Null?    Type\n"
              " ----------------------------------------- -------- ----------------------------\n"
              " DUMMY                                              VARCHAR2(1)\n");
}

TEST(SqlDescribe, DescribeOfAnObjectSqlCannotNameIsOraclesError) {
    for (const char *name : {"norva_fin.nao_existe", "norva.credencial_servidor", "titulo_receber"}) {
        const CommandRun r = sql({std::string("desc ") + name});
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_NE(r.err.find(std::string("ORA-04043: o objeto ") + name + " não existe"), std::string::npos)
            << name << ": " << r.err;
    }
}

TEST(SqlDescribe, PlanoPrintsThePlanInsteadOfRunningTheStatement) {
    const CommandRun r = sql({"--plano", "--param", "e=1", "select t.numero_titulo from norva_fin.titulo_receber t "
                                                           "where t.codigo_empresa = :e and t.data_emissao >= sysdate - 30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("busca em NORVA_FIN.TITULO_RECEBER T pelo índice TITULO_RECEBER_EMPRESA_EMISSAO"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("NUMERO_TITULO\n"), std::string::npos) << "the statement must not run: " << r.out;

    const std::string copy = copyOfDemoDatabase("sql-plano.db");
    const CommandRun update = runConferencia(
        {"sql", "--database", copy, "--plano", "delete from norva_fin.cliente where codigo_cliente = 1"});
    ASSERT_EQ(update.exitCode, 0) << update.err;
    EXPECT_NE(update.out.find("pelo índice CLIENTE_PK"), std::string::npos) << update.out;
    EXPECT_EQ(runConferencia({"sql", "--database", copy, "select count(*) from norva_fin.cliente where codigo_cliente = 1"}).out,
              "COUNT(*)\n1\n");
}

// In a script (here from standard input), EXPLAIN PLAN FOR keeps the plan
// and DISPLAY prints it, between the other statements' results.
TEST(SqlDescribe, AScriptExplainsThenDisplaysThePlan) {
    const std::string script = scratchFolder("sql-plan-script") + "/plano.sql";
    std::ofstream(script, std::ios::binary)
        << "explain plan for\nselect c.razao_social from norva_fin.cliente c where c.codigo_cliente = 1;\r\n"
           "select * from table(dbms_xplan.display);\r\n"
           "desc norva_fis.empresa\n;\n";
    const CommandRun r = sql({"--file", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("pelo índice CLIENTE_PK"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" CODIGO_EMPRESA                            NOT NULL NUMBER\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("RAZAO_SOCIAL\n"), std::string::npos) << "the explained statement does not run: " << r.out;
}

class PlanSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto &f = demoFixture();
        database = std::make_unique<db::Database>("PLAN_SESSION");
        database->setParams(db::ConnectionParams({"SERVER NAME=" + f.databasePath, "USER NAME=demo",
                                                  "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
    }
    std::unique_ptr<db::Database> database;
};

TEST_F(PlanSessionTest, DisplayShowsTheLastPlanExplained) {
    cli::PlanSession session;
    const auto none = session.run(*database, "select * from table(dbms_xplan.display)");
    ASSERT_TRUE(none);
    ASSERT_EQ(none->size(), 1u);
    EXPECT_NE(none->front().find("Nenhum plano"), std::string::npos);

    EXPECT_EQ(session.run(*database, "explain plan for\nselect * from norva_fin.cliente where codigo_cliente = 7;"),
              std::vector<std::string>{"Explicado."});
    EXPECT_EQ(session.run(*database, "EXPLAIN PLAN FOR select count(*) from norva_fin.cliente"),
              std::vector<std::string>{"Explicado."});
    const auto plan = session.run(*database, "SELECT * FROM TABLE(DBMS_XPLAN.DISPLAY());");
    ASSERT_TRUE(plan);
    std::string text;
    for (const auto &line : *plan) text += line + "\n";
    EXPECT_EQ(text.find("busca em"), std::string::npos) << "the first plan is replaced: " << text;
    EXPECT_NE(text.find("lê toda a tabela NORVA_FIN.CLIENTE"), std::string::npos) << text;

    EXPECT_EQ(session.run(*database, "select * from norva_fin.cliente"), std::nullopt);
    EXPECT_THROW(session.run(*database, "explain plan for select * from norva_fin.nao_existe"), db::DbError);
}

TEST(PlanStatements, RecognisesSqlPlusSpellings) {
    EXPECT_EQ(cli::explainedStatement("Explain  Plan\tFor select 1 from dual ;"), "select 1 from dual");
    EXPECT_EQ(cli::explainedStatement("explain plan for"), std::nullopt);
    EXPECT_EQ(cli::explainedStatement("select 'explain plan for x' from dual"), std::nullopt);
    EXPECT_TRUE(cli::isPlanDisplay("select * from table ( dbms_xplan.display )"));
    EXPECT_TRUE(cli::isPlanDisplay("SELECT * FROM TABLE(DBMS_XPLAN.DISPLAY());"));
    EXPECT_FALSE(cli::isPlanDisplay("select plan_table_output from table(dbms_xplan.display_cursor)"));
    EXPECT_EQ(cli::describedName("desc norva_fis.empresa;"), "norva_fis.empresa");
    EXPECT_EQ(cli::describedName("describe"), std::nullopt);
    EXPECT_EQ(cli::describedName("description from x"), std::nullopt);
}

}  // namespace
