// What the dialect translation asks of the server: names, templates, and the
// session objects that the templates keep.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "server/server_schema.h"
#include "template_runner.h"

namespace conferencia::server::testing {
namespace {

TEST(CatalogTest, KnowsTheSchemasAndMapsVisibleObjectsToPhysicalNames) {
    EmbeddedServer server;
    for (const char *schema : {"NORVA", "NORVA_FIN", "NORVA_FIS", "NORVA_GER", "NORVA_MAT", "NORVA_VEN"})
        EXPECT_TRUE(server.isSchema(schema)) << schema;
    EXPECT_TRUE(server.isSchema("SYS"));  // the dictionary's owner
    EXPECT_FALSE(server.isSchema("PUBLIC"));
    EXPECT_FALSE(server.isSchema("norva_fin"));  // callers pass upper case

    EXPECT_EQ(server.physicalTable("NORVA_FIN", "TITULO_RECEBER"), "NORVA_FIN__TITULO_RECEBER");
    EXPECT_EQ(server.physicalTable("NORVA", "NORVA_SESSION"), "NORVA__NORVA_SESSION");
    EXPECT_EQ(server.physicalTable("NORVA_MAT", "V_DEVOLUCAO_FINANCEIRA_DEFAULT"),
              "NORVA_MAT__V_DEVOLUCAO_FINANCEIRA_DEFAULT");
    EXPECT_EQ(server.physicalTable("NORVA_FIN", "NAO_EXISTE"), "");
    EXPECT_EQ(server.physicalTable("NORVA", "CREDENCIAL_SERVIDOR"), "") << "password hashes must not be readable";
    EXPECT_EQ(server.physicalTable("NORVA", "PKG_NORVA_ESTADO"), "");
    // Oracle's dictionary and DUAL belong to SYS and keep their own names.
    EXPECT_EQ(server.physicalTable("SYS", "ALL_TAB_COLUMNS"), "ALL_TAB_COLUMNS");
    EXPECT_EQ(server.physicalTable("SYS", "DUAL"), "DUAL");
    EXPECT_EQ(server.physicalTable("SYS", "TITULO_RECEBER"), "");
}

TEST(CatalogTest, EveryTemplatePreparesAgainstTheSchema) {
    TestConnection conn;
    // Nine NULLs are enough for every template listed below; one with more parameters would need a
    // longer vector.
    const std::vector<std::string> nulls(9, "NULL");
    const EmbeddedServer &server = conn.server();
    for (const auto *name : {"SYSDATE", "NORVA.PKG_NORVA.GET_EMPRESA", "NORVA.PKG_ERRO.MENSAGEM_ERRO",
                             "NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", "NORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO",
                             "NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_ADICIONAL",
                             "NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_DESCONTO",
                             "NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_RESSARCIMENTO",
                             "NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_TAXA_CAMBIO_BO",
                             "NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_SALDO"}) {
        const auto *def = server.function(name);
        // Stops the test before the null pointer would be used on the next line.
        ASSERT_NE(def, nullptr) << name;
        // Only the SQL is on trial: the template must expand to an expression whose tables,
        // columns and functions exist. The value it gives for NULL arguments is not looked at.
        EXPECT_NO_THROW(conn.text("SELECT (" + expandTemplate(def->sqlTemplate, nulls) + ")")) << name;
    }
    for (const auto *name : {"NORVA.PKG_NORVA.SET_EMPRESA", "NORVA.SET_NLS_PARAMETERS",
                             "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                             "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                             "NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA"}) {
        ASSERT_NE(server.procedure(name), nullptr) << name;
        // The procedures really run, on this test's own connection, so their statements must also
        // accept NULL in every argument.
        EXPECT_NO_THROW(conn.callProcedure(name, nulls)) << name;
    }
    EXPECT_EQ(server.function("NORVA.PKG_NORVA.Get_Empresa"), nullptr);  // callers pass upper case
}

TEST(CatalogTest, CurrentCompanyIsNullUntilSetAndFollowsTheLastSet) {
    TestConnection conn;
    EXPECT_EQ(conn.callNumber("NORVA.PKG_NORVA.GET_EMPRESA"), std::nullopt);
    // The second call must replace the first value rather than add to it, so 3 is read back and
    // not 7.
    conn.callProcedure("NORVA.PKG_NORVA.SET_EMPRESA", {"7.0"});
    conn.callProcedure("NORVA.PKG_NORVA.SET_EMPRESA", {"3"});
    EXPECT_EQ(conn.callNumber("NORVA.PKG_NORVA.GET_EMPRESA"), 3.0);
}

TEST(CatalogTest, SetNlsParametersRecordsThatItRan) {
    TestConnection conn;
    EXPECT_EQ(conn.number("SELECT count(*) FROM NORVA__NLS_SESSAO"), 0.0);
    // Runs twice on purpose: the count of 1 for NLS_LANGUAGE below shows that a repeated call
    // leaves no second row.
    conn.callProcedure("NORVA.SET_NLS_PARAMETERS");
    conn.callProcedure("NORVA.SET_NLS_PARAMETERS");
    EXPECT_EQ(conn.text("SELECT VALOR FROM NORVA__NLS_SESSAO WHERE PARAMETRO = 'NLS_DATE_FORMAT'"), "DD/MM/YYYY");
    EXPECT_EQ(conn.number("SELECT count(*) FROM NORVA__NLS_SESSAO WHERE PARAMETRO = 'NLS_LANGUAGE'"), 1.0);
}

// Converts one day and one number before and after the call. 5 March 2024 is first read from
// '05-MAR-24' and named in English, then read from '05/03/2024' and named in Portuguese. G and D
// in the number mask stand for the session's separators, so 1,234.5 becomes 1.234,5.
TEST(CatalogTest, SetNlsParametersAppliesToTheSessionsConversions) {
    TestConnection conn;
    EXPECT_EQ(conn.text("SELECT ORA_TO_CHAR(ORA_TO_DATE('05-MAR-24'), 'FMDay') || ' ' || ORA_TO_CHAR(1234.5, 'FM9G999D0')"),
              "Tuesday 1,234.5");
    conn.callProcedure("NORVA.SET_NLS_PARAMETERS");
    EXPECT_EQ(conn.text("SELECT ORA_TO_CHAR(ORA_TO_DATE('05/03/2024'), 'FMDay') || ' ' || ORA_TO_CHAR(1234.5, 'FM9G999D0')"),
              "Terça-Feira 1.234,5");
    EXPECT_EQ(conn.number("SELECT ORA_TO_NUMBER('12,5')"), 12.5);
}

// Seconds between the server clock and the machine's UTC clock.
double serverClockOffsetSeconds(const TestConnection &conn) {
    auto text = conn.callText("SYSDATE");
    if (!text) throw std::runtime_error("SYSDATE gave NULL");
    // unixepoch takes the text as UTC, so a shift of the server's clock remains in the difference:
    // three hours behind gives about -10800.
    auto server = conn.number("SELECT unixepoch('" + *text + "')");
    return *server - static_cast<double>(std::time(nullptr));
}

TEST(CatalogTest, SysdateIsUtcMovedByTheServerTimeZoneAndClockAdjustment) {
    TestConnection conn;
    // The tolerance of 2 covers the cut to whole seconds and the time that passes between the two
    // clock readings.
    EXPECT_NEAR(serverClockOffsetSeconds(conn), 0, 2) << "no settings row: plain UTC";

    // The first value is the zone in minutes: -180 x 60 = -10800 seconds, the three hours expected
    // below.
    conn.exec("INSERT INTO NORVA__CONFIGURACAO_SERVIDOR VALUES (-180, 0)");
    EXPECT_NEAR(serverClockOffsetSeconds(conn), -3 * 3600, 2);

    // The adjustment is added to the zone: -10800 + 18000 = 7200. The change must count at the
    // next SYSDATE on the same connection.
    conn.exec("UPDATE NORVA__CONFIGURACAO_SERVIDOR SET AJUSTE_RELOGIO_SEGUNDOS = 5 * 3600");
    EXPECT_NEAR(serverClockOffsetSeconds(conn), 2 * 3600, 2);

    auto text = conn.callText("SYSDATE");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 19u) << *text;  // 'YYYY-MM-DD HH:MM:SS', whole seconds
}

TEST(CatalogTest, DualHasOneRow) {
    TestConnection conn;
    // group_concat joins the values of all rows, so a second row would show as "X,X".
    EXPECT_EQ(conn.text("SELECT group_concat(DUMMY) FROM DUAL"), "X");
}

TEST(CatalogTest, DevolucaoFinanceiraDefaultViewListsTheTreatments) {
    TestConnection conn;
    EXPECT_EQ(conn.text("SELECT DESCRICAO FROM NORVA_MAT__V_DEVOLUCAO_FINANCEIRA_DEFAULT WHERE CODIGO = 'R'"),
              "Ressarcimento por título a receber");
}

}  // namespace
}  // namespace conferencia::server::testing
