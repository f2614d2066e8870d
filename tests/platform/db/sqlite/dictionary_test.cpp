// Oracle's data dictionary and the engine's plans on the connection the
// product opens. Column meanings as Oracle's reference gives them for
// ALL_TAB_COLUMNS (DATA_LENGTH in bytes, 22 for NUMBER and 7 for DATE;
// DATA_PRECISION/DATA_SCALE of NUMBER(p,s), NULL for a bare NUMBER; NULLABLE
// 'Y'/'N'; COLUMN_ID from 1), ALL_INDEXES (UNIQUENESS UNIQUE/NONUNIQUE) and
// ALL_IND_COLUMNS (COLUMN_POSITION from 1); the tables' declarations are the
// server's (src/server/README.md).

#include <gtest/gtest.h>

#include <string>

#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/sqlite/query_plan.h"

using namespace conferencia;

namespace {

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto &f = conferencia::testing::demoFixture();
        db = std::make_unique<db::Database>("DICTIONARY_CONNECTION");
        db->setParams(db::ConnectionParams({"SERVER NAME=" + f.databasePath, "USER NAME=demo",
                                            "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
    }

    /// Every row of a query, fields separated by "|", rows by ";".
    std::string rowsOf(const std::string &sql) {
        db::Query q("dictionary_connection");
        q.setSqlText(sql);
        q.open();
        std::string rows;
        for (; !q.eof(); q.next()) {
            if (!rows.empty()) rows += ';';
            for (std::size_t c = 0; c < q.fieldCount(); ++c) {
                if (c) rows += '|';
                rows += q.field(c).isNull() ? "-" : q.field(c).asString();
            }
        }
        return rows;
    }

    std::string errorOf(const std::string &sql) {
        try {
            rowsOf(sql);
        } catch (const db::DbError &e) {
            return e.message();
        }
        return "no error";
    }

    std::string planOf(const std::string &sql) {
        const auto lines = db::sqlite::queryPlan(db->connection(), sql);
        EXPECT_TRUE(lines.has_value());
        std::string text;
        for (const auto &line : lines.value_or(std::vector<std::string>{})) text += line + "\n";
        return text;
    }

    std::unique_ptr<db::Database> db;
};

TEST_F(DictionaryTest, TabColumnsGiveOraclesTypesLengthsAndNullability) {
    EXPECT_EQ(rowsOf("select column_id, column_name, data_type, data_length, data_precision, data_scale, nullable "
                     "from all_tab_columns where owner = 'NORVA_FIN' and table_name = 'TITULO_RECEBER' "
                     "and column_name in ('SEQUENCIAL_TITULO_RECEBER', 'ORIGEM', 'NUMERO_TITULO', 'DATA_EMISSAO', "
                     "'VALOR') order by column_id"),
              "1|SEQUENCIAL_TITULO_RECEBER|NUMBER|22|-|-|N;"
              "3|ORIGEM|VARCHAR2|1|-|-|Y;"
              "6|NUMERO_TITULO|VARCHAR2|20|-|-|Y;"
              "8|DATA_EMISSAO|DATE|7|-|-|Y;"
              "10|VALOR|NUMBER|22|15|2|Y");
    EXPECT_EQ(rowsOf("select count(*), min(column_id), max(column_id) from sys.all_tab_columns "
                     "where owner = 'NORVA_FIN' and table_name = 'TITULO_RECEBER'"),
              "13|1|13");
    EXPECT_EQ(rowsOf("select column_name, data_type, data_length from all_tab_columns where table_name = 'DUAL'"),
              "DUMMY|VARCHAR2|1");
}

TEST_F(DictionaryTest, TablesAreThoseSqlMayNameWithTheirSchemasAsOwners) {
    EXPECT_EQ(rowsOf("select owner, table_name, temporary from all_tables where table_name in "
                     "('TITULO_RECEBER', 'NORVA_SESSION', 'INCONSISTENCIA_CONTABILIZACAO', 'DUAL') order by 1, 2"),
              "NORVA|NORVA_SESSION|Y;NORVA_FIN|TITULO_RECEBER|N;NORVA_FIS|INCONSISTENCIA_CONTABILIZACAO|Y;SYS|DUAL|N");
    // The server's bookkeeping is no object of SQL's, in any view.
    for (const char *view : {"all_tables", "all_tab_columns", "all_indexes"})
        EXPECT_EQ(rowsOf(std::string("select count(*) from ") + view +
                         " where table_name in ('CREDENCIAL_SERVIDOR', 'PKG_NORVA_ESTADO', 'NLS_SESSAO', "
                         "'PAPEL_SESSAO', 'USUARIO_SESSAO')"),
                  "0")
            << view;
    EXPECT_EQ(rowsOf("select count(*) from all_objects where object_name like '%CREDENCIAL%' or object_name like "
                     "'%DICIONARIO%'"),
              "0");
    EXPECT_EQ(rowsOf("select count(*) from all_tables where owner like 'NORVA%'"),
              rowsOf("select count(distinct owner || '.' || table_name) from all_tab_columns "
                     "where owner like 'NORVA%' and table_name not like 'V\\_%' escape '\\'"));
    EXPECT_NE(errorOf("select * from norva.objeto_dicionario").find("ORA-00942"), std::string::npos);
}

TEST_F(DictionaryTest, IndexesAndTheirColumnsInOrder) {
    EXPECT_EQ(rowsOf("select owner, table_owner, table_name, uniqueness from all_indexes "
                     "where index_name in ('TITULO_RECEBER_PK', 'TITULO_RECEBER_EMPRESA_EMISSAO') order by index_name"),
              "NORVA_FIN|NORVA_FIN|TITULO_RECEBER|NONUNIQUE;NORVA_FIN|NORVA_FIN|TITULO_RECEBER|UNIQUE");
    EXPECT_EQ(rowsOf("select column_position, column_name from all_ind_columns "
                     "where index_name = 'RECEBIMENTO_TITULO_TITULO' order by column_position"),
              "1|SEQUENCIAL_TITULO_RECEBER;2|DATA;3|VALOR_RECEBIDO");
}

TEST_F(DictionaryTest, ObjectsViewsAndSequences) {
    EXPECT_EQ(rowsOf("select owner, object_name, object_type from all_objects where owner || '.' || object_name in "
                     "('NORVA_FIN.SEQ_TITULO_RECEBER', 'NORVA_FIN.PKG_TITULO_RECEBER', "
                     "'NORVA_MAT.V_DEVOLUCAO_FINANCEIRA_DEFAULT', 'NORVA.SET_NLS_PARAMETERS', "
                     "'NORVA_FIN.TITULO_RECEBER_PK', 'SYS.ALL_TABLES') order by 1, 2"),
              "NORVA|SET_NLS_PARAMETERS|PROCEDURE;NORVA_FIN|PKG_TITULO_RECEBER|PACKAGE;"
              "NORVA_FIN|SEQ_TITULO_RECEBER|SEQUENCE;NORVA_FIN|TITULO_RECEBER_PK|INDEX;"
              "NORVA_MAT|V_DEVOLUCAO_FINANCEIRA_DEFAULT|VIEW;SYS|ALL_TABLES|VIEW");
    EXPECT_EQ(rowsOf("select count(*) from all_objects where owner = 'NORVA_FIN' and object_name = 'PKG_TITULO_RECEBER'"),
              "1");
    EXPECT_EQ(rowsOf("select sequence_owner, sequence_name, min_value, increment_by, cycle_flag from all_sequences "
                     "where sequence_name = 'SEQ_BOLETIM_OCORRENCIA_DEV'"),
              "NORVA_VEN|SEQ_BOLETIM_OCORRENCIA_DEV|1|1|N");
    EXPECT_EQ(rowsOf("select count(*) from all_sequences"), "7");
    const std::string text = rowsOf("select text from all_views where view_name = 'V_DEVOLUCAO_FINANCEIRA_DEFAULT'");
    EXPECT_NE(text.find("Ressarcimento"), std::string::npos) << text;
    // The session user (demo) owns no table of the ERP.
    EXPECT_EQ(rowsOf("select count(*) from user_tables"), "0");
}

TEST_F(DictionaryTest, APlanNamesTheIndexEachTableIsReadByAndTheTablesScanned) {
    const std::string byIndex = planOf(
        "select t.numero_titulo, c.razao_social from norva_fin.titulo_receber t "
        "join norva_fin.cliente c on c.codigo_cliente = t.codigo_cliente "
        "where t.codigo_empresa = :empresa and t.data_emissao >= :inicio");
    EXPECT_NE(byIndex.find("busca em NORVA_FIN.TITULO_RECEBER T pelo índice TITULO_RECEBER_EMPRESA_EMISSAO"),
              std::string::npos)
        << byIndex;
    EXPECT_NE(byIndex.find("busca em NORVA_FIN.CLIENTE C pelo índice CLIENTE_PK"), std::string::npos) << byIndex;
    const std::string scan = planOf("select razao_social from norva_fin.cliente where uf = 'PR' order by 1");
    EXPECT_NE(scan.find("lê toda a tabela NORVA_FIN.CLIENTE"), std::string::npos) << scan;
    EXPECT_NE(scan.find("ordena numa área temporária para ORDER BY"), std::string::npos) << scan;
    EXPECT_EQ(scan.find("__"), std::string::npos) << "no physical name: " << scan;
    EXPECT_THROW(planOf("begin norva.pkg_norva.set_empresa(1); end;"), db::DbError);
    EXPECT_THROW(planOf("select * from norva_fin.nao_existe"), db::DbError);
}

TEST(PlanLine, ReadsEachKindOfStep) {
    const std::vector<std::pair<std::string, std::string>> aliases = {{"T", "NORVA_FIN.TITULO_RECEBER"}};
    struct Case {
        const char *detail;
        const char *line;
    } cases[] = {
        {"SCAN T", "lê toda a tabela NORVA_FIN.TITULO_RECEBER T"},
        {"SCAN NORVA_FIN__CLIENTE", "lê toda a tabela NORVA_FIN.CLIENTE"},
        {"SEARCH T USING COVERING INDEX TITULO_RECEBER_VALOR (SEQUENCIAL_TITULO_RECEBER=?)",
         "busca em NORVA_FIN.TITULO_RECEBER T pelo índice TITULO_RECEBER_VALOR (SEQUENCIAL_TITULO_RECEBER=?) (só o "
         "índice)"},
        {"SEARCH NORVA_FIN__CLIENTE USING INDEX CLIENTE_PK (CODIGO_CLIENTE=?)",
         "busca em NORVA_FIN.CLIENTE pelo índice CLIENTE_PK (CODIGO_CLIENTE=?)"},
        {"SCAN T USING INDEX TITULO_RECEBER_PK", "lê toda a tabela NORVA_FIN.TITULO_RECEBER T na ordem do índice TITULO_RECEBER_PK"},
        {"SEARCH DUAL USING INTEGER PRIMARY KEY (rowid=?)", "busca em DUAL pela chave interna da linha (rowid=?)"},
        {"USE TEMP B-TREE FOR GROUP BY", "ordena numa área temporária para GROUP BY"},
        {"SCAN T LEFT-JOIN", "lê toda a tabela NORVA_FIN.TITULO_RECEBER T (junção externa)"},
        {"CORRELATED SCALAR SUBQUERY 2", "subconsulta 2, refeita a cada linha"},
        {"SCALAR SUBQUERY 12", "subconsulta 12, feita uma vez"},
        {"MATERIALIZE SRV_UM", "subconsulta SRV_UM, guardada numa área temporária"},
        {"UNION ALL", "UNION ALL"},
        {"BLOOM FILTER ON NORVA_FIN__CLIENTE (CODIGO_CLIENTE=?)", "BLOOM FILTER ON NORVA_FIN.CLIENTE (CODIGO_CLIENTE=?)"},
    };
    for (const Case &c : cases) EXPECT_EQ(db::sqlite::planLine(c.detail, aliases), c.line) << c.detail;
}

}  // namespace
