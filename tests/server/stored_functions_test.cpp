// The stored functions written in C return what their bodies return when
// expanded in place (value and type, for every kind of argument), keep no
// statement that would hold a closing connection open, and pass an
// interruption on to the statement that calls them.

#include <gtest/gtest.h>

#include "server/stored_functions.h"
#include "template_runner.h"

namespace conferencia::server::testing {
namespace {

const char *kFixture =
    "INSERT INTO NORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR)"
    " VALUES (1, 1, 100.10), (2, 1, 80), (3, 1, NULL);"
    "INSERT INTO NORVA_FIN__RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA,"
    " VALOR_RECEBIDO) VALUES (1, 1, '2024-03-10 00:00:00', 30.05), (2, 1, '2024-03-11 00:00:00', 20);"
    "INSERT INTO NORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR)"
    " VALUES (1, 1, 100.10), (2, 1, 80);"
    "INSERT INTO NORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR_PAGO)"
    " VALUES (1, 1, '2024-03-10 00:00:00', 30.05);"
    "INSERT INTO NORVA_VEN__BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, TAXA_CAMBIO,"
    " VALOR_ADICIONAL, VALOR_DESCONTO) VALUES (1, 1, 2, 10, 3), (2, 1, 0, NULL, NULL), (3, 1, NULL, 5, 0.5);"
    "INSERT INTO NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV,"
    " CODIGO_UNIDADE_MEDIDA, PESO, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 1, 'KG', 2.5, 1, 3.33),"
    " (2, 1, 'UN', 9, 4, 1.115), (3, 2, NULL, 1, 7, 2);"
    "INSERT INTO NORVA_VEN__BOLETIM_OCORRENCIA_DEV_RESSARC (ID_RESSARCIMENTO, ID_BOLETIM_OCORRENCIA_DEV, VALOR)"
    " VALUES (1, 1, 4), (2, 1, 1.25);";

// Each argument list is tried on every function (a missing second argument
// is the base date, or the conversion kind 'D').
const std::vector<std::vector<std::string>> kArguments = {
    {"1", "'2024-03-10 00:00:00'"}, {"2", "'2024-03-31 00:00:00'"}, {"3", "'2024-03-31 00:00:00'"},
    {"999", "'2024-03-31 00:00:00'"}, {"NULL", "'2024-03-31 00:00:00'"}, {"1", "NULL"},
    {"'1'", "'2024-03-11 00:00:00'"},  // text key: compared with the key column's numeric affinity
    {"1.0", "'2024-03-11'"},            // real key; a base date without time of day
    {"1", "'D'"}, {"1", "'X'"}, {"2", "'D'"}, {"1", "20240311"},
};

std::string withArguments(std::string sql, const std::vector<std::string> &args, const char *marker) {
    for (std::size_t at = 0; (at = sql.find(marker, at)) != std::string::npos;) {
        const auto n = static_cast<std::size_t>(sql[at + 1] - '1');
        const std::string arg = "(" + args.at(n) + ")";
        sql.replace(at, 2, arg);
        at += arg.size();
    }
    return sql;
}

TEST(StoredFunctionsTest, ReturnTheValueAndTypeOfTheirBodyExpandedInPlace) {
    TestConnection conn;
    conn.exec(kFixture);
    for (const StoredFunction &f : storedFunctions()) {
        const auto *def = conn.server().function(f.catalogName);
        ASSERT_NE(def, nullptr) << f.catalogName;
        for (const auto &args : kArguments) {
            const std::vector<std::string> used(args.begin(), args.begin() + f.arguments);
            SCOPED_TRACE(std::string(f.sqlName) + "(" + used.front() + (f.arguments > 1 ? ", " + used.back() : "") + ")");
            const std::string inPlace = "(" + withArguments(f.body, used, "?") + ")";
            const std::string called = "(" + expandTemplate(def->sqlTemplate, used) + ")";
            EXPECT_EQ(conn.text("SELECT typeof(" + called + ") || ':' || quote(" + called + ")"),
                      conn.text("SELECT typeof(" + inPlace + ") || ':' || quote(" + inPlace + ")"));
        }
    }
}

TEST(StoredFunctionsTest, ADatabaseWithoutTheCoveringIndexesGivesTheSameValues) {
    TestConnection conn;
    conn.exec(kFixture);
    conn.exec("DROP INDEX TITULO_RECEBER_VALOR; DROP INDEX TITULO_PAGAR_VALOR");
    EXPECT_EQ(conn.text("SELECT SRV_VALOR_ABERTO_RECEBER(1, '2024-03-10 00:00:00')"), "70.05");
    EXPECT_EQ(conn.text("SELECT SRV_VALOR_ABERTO_PAGAR(1, '2024-03-10 00:00:00')"), "70.05");
}

TEST(StoredFunctionsTest, CalledOncePerRowOfALargerStatement) {
    TestConnection conn;
    conn.exec(kFixture);
    EXPECT_EQ(conn.text("SELECT group_concat(SRV_VALOR_ABERTO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER,"
                        " '2024-03-10 00:00:00'), ';') FROM NORVA_FIN__TITULO_RECEBER T"
                        " ORDER BY T.SEQUENCIAL_TITULO_RECEBER"),
              "70.05;80.0");
}

TEST(StoredFunctionsTest, TheirStatementsDoNotKeepAClosingConnectionOpen) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    EmbeddedServer::createSchema(db);
    EmbeddedServer::prepareConnection(db);
    for (const StoredFunction &f : storedFunctions()) {
        const std::string sql = std::string("SELECT ") + f.sqlName + (f.arguments == 1 ? "(1)" : "(1, 'D')");
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    // sqlite3_close, unlike sqlite3_close_v2, refuses while any statement
    // of the connection is still prepared.
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

TEST(StoredFunctionsTest, AnInterruptionEndsTheCallingStatement) {
    TestConnection conn;
    conn.exec("WITH RECURSIVE N(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM N WHERE K < 20000)"
              " INSERT INTO NORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR)"
              " SELECT K, 1, K FROM N");
    // The cancel button's way: sqlite3_interrupt on the connection while the
    // statement runs (here from the progress handler, part way through).
    struct Watch {
        sqlite3 *db;
        int calls = 0;
    } watch{conn.db()};
    sqlite3_progress_handler(
        conn.db(), 1000,
        [](void *p) {
            auto *w = static_cast<Watch *>(p);
            if (++w->calls == 50) sqlite3_interrupt(w->db);
            return 0;
        },
        &watch);
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn.db(),
                                 "SELECT sum(SRV_VALOR_ABERTO_RECEBER(SEQUENCIAL_TITULO_RECEBER, '2024-01-01'))"
                                 " FROM NORVA_FIN__TITULO_RECEBER",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_INTERRUPT);
    sqlite3_finalize(stmt);
    sqlite3_progress_handler(conn.db(), 0, nullptr, nullptr);
    // The connection stays usable, and so does the function.
    EXPECT_EQ(conn.text("SELECT SRV_VALOR_ABERTO_RECEBER(7, '2024-01-01')"), "7.0");
}

}  // namespace
}  // namespace conferencia::server::testing
