// A failed online posting leaves its errors pending; grava_inconsistencia
// records them for the session and zera_inconsistencia forgets them.

#include <gtest/gtest.h>

#include "template_runner.h"

namespace conferencia::server::testing {
namespace {

const char *const kPost = "NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA";
const char *const kRecord = "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA";
const char *const kForget = "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA";
const char *const kDay = "'2024-05-10 00:00:00'";

// On 2024-05-10 company 1 has a receivable whose account is not in the chart
// and a payable without apportionment; on 05-11 only sound titles.
void addPostingProblems(const TestConnection &conn) {
    conn.exec(
        "INSERT INTO NORVA_FIS__CONTA_CONTABIL (CONTA, DESCRICAO) VALUES ('1.1', 'Clientes');"
        "INSERT INTO NORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ORIGEM, CODIGO_EMPENHO,"
        " NUMERO_TITULO, DATA_EMISSAO, VALOR) VALUES"
        " (1, 1, 'D', '9.9', 'D1/1', '2024-05-10 00:00:00', 10), (2, 1, 'F', '1.1', 'F2/1', '2024-05-10 00:00:00', 10),"
        " (3, 2, 'D', '9.9', 'D3/1', '2024-05-10 00:00:00', 10), (4, 1, 'F', '1.1', 'F4/1', '2024-05-11 00:00:00', 10);"
        "INSERT INTO NORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, NUMERO_TITULO, DATA_EMISSAO,"
        " VALOR) VALUES (1, 1, 'P1/1', '2024-05-10 00:00:00', 50);");
}

std::string postingError(const TestConnection &conn, const char *day) {
    try {
        conn.callProcedure(kPost, {"1", day});
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return {};
}

TEST(PostingInconsistencyTest, FailedPostingRaisesCtbOnlineAndKeepsItsErrorsAfterRollback) {
    TestConnection conn;
    addPostingProblems(conn);
    // The block that ran the posting is undone, as a failing block is; the
    // pending errors, like package state, survive.
    conn.exec("BEGIN");
    std::string error = postingError(conn, kDay);
    conn.exec("ROLLBACK");
    EXPECT_EQ(error.rfind("ORA-20100: ", 0), 0u) << error;
    EXPECT_NE(error.find("CTB_ONLINE"), std::string::npos) << error;

    conn.callProcedure(kRecord);
    conn.callProcedure(kRecord);  // recording twice does not duplicate
    EXPECT_EQ(conn.number("SELECT count(*) FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO"), 2.0);
    EXPECT_EQ(conn.text("SELECT group_concat(ESPECIE || ':' || DOCUMENTO || ':' || CHAVE, '|') FROM"
                        " (SELECT * FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO ORDER BY ESPECIE)"),
              "TITULO A PAGAR:P1/1:1|TITULO A RECEBER:D1/1:1");
    EXPECT_EQ(conn.text("SELECT DATA FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO WHERE ESPECIE = 'TITULO A RECEBER'"),
              "2024-05-10 00:00:00");
    EXPECT_EQ(conn.text("SELECT DESCRICAO_ERRO FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO"
                        " WHERE ESPECIE = 'TITULO A RECEBER'"),
              "Conta contábil 9.9 não encontrada no plano de contas.");

    // The presenter's clearing block: forget, then delete the rows.
    conn.callProcedure(kForget);
    conn.exec("DELETE FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO");
    conn.callProcedure(kRecord);
    EXPECT_EQ(conn.number("SELECT count(*) FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO"), 0.0);
}

TEST(PostingInconsistencyTest, SoundPostingSucceedsAndClearsEarlierErrors) {
    TestConnection conn;
    addPostingProblems(conn);
    EXPECT_FALSE(postingError(conn, kDay).empty());
    EXPECT_EQ(postingError(conn, "'2024-05-11 00:00:00'"), "");
    conn.callProcedure(kRecord);
    EXPECT_EQ(conn.number("SELECT count(*) FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO"), 0.0);
}

}  // namespace
}  // namespace conferencia::server::testing
