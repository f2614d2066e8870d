// Every statement the system sends translates, and SQLite accepts the
// translation over tables with the columns the statements name.

#include <gtest/gtest.h>

#include <chrono>

#include "consultation_statements.h"
#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

// The tables and columns the statements read, physical names.
constexpr const char *kSchema = R"(
CREATE TABLE NORVA__SESSAO (EMPRESA NUMERIC, AGORA TEXT);
CREATE TABLE NORVA__NORVA_SESSION (NAME TEXT, C_VALUE TEXT, N_VALUE NUMERIC);
CREATE TABLE NORVA_FIS__EMPRESA (CODIGO_EMPRESA NUMERIC, RAZAO_SOCIAL TEXT, CODIGO_INDICE NUMERIC);
CREATE TABLE NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA NUMERIC, DATA TEXT, CHAVE NUMERIC,
  ESPECIE TEXT, DOCUMENTO TEXT, DESCRICAO_ERRO TEXT);
CREATE TABLE NORVA_FIN__TITULO_RECEBER (ORIGEM TEXT, ID_ESPECIE_COBRANCA NUMERIC, CODIGO_EMPENHO NUMERIC,
  SEQUENCIAL_TITULO_RECEBER NUMERIC, NUMERO_TITULO TEXT, CODIGO_CLIENTE NUMERIC, DATA_EMISSAO TEXT,
  DATA_VENCIMENTO TEXT, VALOR NUMERIC, DATA_CRIACAO TEXT, USUARIO_CRIACAO TEXT, DATA_BAIXA TEXT, CODIGO_EMPRESA NUMERIC);
CREATE TABLE NORVA_FIN__CLIENTE (CODIGO_CLIENTE NUMERIC, RAZAO_SOCIAL TEXT, NOME_FANTAZIA TEXT, ID_ENTIDADE NUMERIC);
CREATE TABLE NORVA_FIN__ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA NUMERIC, DESCRICAO TEXT);
CREATE TABLE NORVA_FIS__CONTA_CONTABIL (CONTA NUMERIC, DESCRICAO TEXT, CODIGO_GRUPO_EMPENHO NUMERIC);
CREATE TABLE NORVA_FIN__TITULO_PAGAR (ORIGEM TEXT, SEQUENCIAL_TITULO_PAGAR NUMERIC, NUMERO_TITULO TEXT,
  CODIGO_FORNECEDOR NUMERIC, DATA_EMISSAO TEXT, DATA_VENCIMENTO TEXT, VALOR NUMERIC, DATA_CRIACAO TEXT,
  USUARIO_CRIACAO TEXT, DATA_BAIXA TEXT, CODIGO_EMPRESA NUMERIC);
CREATE TABLE NORVA_FIN__CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR NUMERIC, CODIGO_EMPENHO NUMERIC, VALOR NUMERIC);
CREATE TABLE NORVA_GER__GRUPO_EMPENHO (TIPO TEXT, CODIGO_GRUPO_EMPENHO NUMERIC, DESCRICAO TEXT);
CREATE TABLE NORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR NUMERIC, RAZAO_SOCIAL TEXT);
CREATE TABLE NORVA_VEN__BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV NUMERIC, OPERACAO TEXT,
  SEQUENCIAL_PEDIDO NUMERIC, SEQUENCIAL_NOTA_ENTRADA NUMERIC, DATA TEXT, CODIGO_CLIENTE NUMERIC,
  CODIGO_EMPRESA NUMERIC, NOTA_ENTRADA NUMERIC);
CREATE TABLE NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV NUMERIC, CODIGO_UNIDADE_MEDIDA TEXT,
  PESO NUMERIC, QUANTIDADE NUMERIC, VALOR_UNITARIO NUMERIC, SEQUENCIAL_PRODUTO NUMERIC);
CREATE TABLE NORVA_VEN__PRODUTO (SEQUENCIAL_PRODUTO NUMERIC);
CREATE TABLE NORVA_VEN__PARAMETROS (CODIGO_EMPRESA NUMERIC);
CREATE TABLE NORVA_VEN__PEDIDO (SEQUENCIAL_PEDIDO NUMERIC, DATA_FATURAMENTO TEXT);
CREATE TABLE NORVA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA NUMERIC, NOTA_ENTRADA NUMERIC, SERIE TEXT,
  DATA_ENTRADA TEXT, VALOR_TOTAL NUMERIC);
CREATE TABLE NORVA_MAT__ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA NUMERIC, VALOR_ICMS_ST NUMERIC, DESPESAS_ACESSORIAS NUMERIC);
CREATE TABLE NORVA_MAT__NOTA_SAIDA (CODIGO_EMPRESA NUMERIC, SEQUENCIAL_NOTA_SAIDA NUMERIC, VALOR_TOTAL NUMERIC,
  DATA_EMISSAO TEXT, SITUACAO TEXT);
CREATE TABLE NORVA_MAT__MOTIVO_DEVOLUCAO_COMPRA (CODIGO_MOTIVO_DEVOLUCAO_COMPRA NUMERIC, DESCRICAO TEXT);
CREATE TABLE NORVA_MAT__NOTA_DEVOLUCAO (NUMERO_NOTA_SAIDA NUMERIC, SERIE TEXT, DATA_EMISSAO TEXT,
  DEVOLUCAO_FINANCEIRA_DEFAULT NUMERIC, CODIGO_FORNECEDOR NUMERIC, CODIGO_MOTIVO_DEVOLUCAO_COMPRA NUMERIC,
  SEQUENCIAL_NOTA_SAIDA NUMERIC);
CREATE TABLE NORVA_MAT__V_DEVOLUCAO_FINANCEIRA_DEFAULT (CODIGO NUMERIC, DESCRICAO TEXT);
CREATE TABLE NORVA_FIN__RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER NUMERIC, SEQUENCIAL_NOTA_SAIDA NUMERIC);
CREATE TABLE NORVA_FIN__RECEBIMENTO_TITULO (VALOR_LIQUIDO NUMERIC, SEQUENCIAL_MOVIMENTO_BANCARIO NUMERIC, DATA TEXT,
  ID_RECEBIMENTO_TITULO NUMERIC, DATA_CRIACAO TEXT);
CREATE TABLE NORVA_FIN__MOVIMENTO_CHEQUE_PRE (VALOR_LIQUIDO NUMERIC, SEQUENCIAL_MOVIMENTO_BANCARIO NUMERIC, DATA TEXT,
  DATA_CRIACAO TEXT);
CREATE TABLE NORVA_FIN__CREDITO_IDENTIFICADO_DEVOLUCAO (ID_CREDITO_INDEFINIDO NUMERIC, SEQUENCIAL_MOVIMENTO_BANCARIO NUMERIC);
CREATE TABLE NORVA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO NUMERIC, VALOR NUMERIC, DATA TEXT,
  SEQUENCIAL_CONTA_CORRENTE NUMERIC, DOCUMENTO TEXT, DATA_CRIACAO TEXT);
CREATE TABLE NORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA NUMERIC, CODIGO_BANCO NUMERIC);
CREATE TABLE NORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_AGENCIA NUMERIC, SEQUENCIAL_CONTA_CORRENTE NUMERIC,
  CODIGO_EMPRESA NUMERIC, NUMERO_CONTA TEXT, NOME TEXT);
CREATE TABLE NORVA_FIN__CREDITO_INDEFINIDO (CODIGO_CLIENTE NUMERIC, ID_CREDITO_INDEFINIDO NUMERIC, VALOR NUMERIC,
  SEQUENCIAL_MOVIMENTO_BANCARIO NUMERIC, TIPO TEXT, DATA_IDENTIFICACAO TEXT, USUARIO_ESTORNO TEXT, DATA_DEVOLUCAO TEXT);
CREATE TABLE NORVA_FIN__CREDITO_IDENTIFICADO (ID_CREDITO_INDEFINIDO NUMERIC, ID_RECEBIMENTO_TITULO NUMERIC);
)";

struct StatementCase {
    const char *name;
    std::string_view sql;
    std::vector<std::string> columns;     // result column names; empty: not checked
    std::vector<std::string> parameters;  // distinct names in order of first place
    const std::vector<std::string> *lines = nullptr;  // a stored statement instead of `sql`
};

std::vector<std::string> split(const char *names) {
    std::vector<std::string> out;
    std::string current;
    for (const char *p = names;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!current.empty()) out.push_back(current);
            current.clear();
            if (*p == '\0') break;
        } else {
            current += *p;
        }
    }
    return out;
}

std::vector<StatementCase> statements() {
    using namespace testdata;
    return {
        {"Empresa", {}, split("CODIGO_EMPRESA RAZAO_SOCIAL"), {}, &consultation::kEmpresa},
        {"TituloReceberFaturamento", {},
         split("ORIGEM ID_ESPECIE_COBRANCA DESCRICAO_COBRANCA CONTA SEQUENCIAL_TITULO_RECEBER NUMERO_TITULO "
               "CODIGO_CLIENTE RAZAO_SOCIAL DATA_EMISSAO DATA_VENCIMENTO VALOR VALOR_ABERTO DATA_CRIACAO USUARIO_CRIACAO"),
         split("data_base data_inicial data_final codigo_empresa"), &consultation::kTituloReceberFaturamento},
        {"TituloReceberDiversos", {},
         split("ORIGEM CONTA DESCRICAO SEQUENCIAL_TITULO_RECEBER NUMERO_TITULO CODIGO_CLIENTE RAZAO_SOCIAL "
               "DATA_EMISSAO DATA_VENCIMENTO VALOR VALOR_ABERTO DATA_CRIACAO USUARIO_CRIACAO"),
         split("data_base data_inicial data_final codigo_empresa"), &consultation::kTituloReceberDiversos},
        {"TitulosPagarGeral", {},
         split("ORIGEM TIPO CODIGO_GRUPO_EMPENHO DESCRICAO CONTA DESCRICAO_CONTA CHAVE NUMERO_TITULO CODIGO_FORNECEDOR "
               "RAZAO_SOCIAL DATA_EMISSAO DATA_VENCIMENTO VALOR VALOR_RATEIO PERC DATA_CRIACAO USUARIO_CRIACAO "
               "VALOR_PARCELA"),
         split("data_base data_inicial data_final codigo_empresa"), &consultation::kTitulosPagarGeral},
        {"DevolucaoVendas", {},
         split("ID_BOLETIM_OCORRENCIA_DEV TIPO_DEVOLUCAO SEQUENCIAL_PEDIDO SEQUENCIAL_NOTA_ENTRADA DOC_ENTRADA SERIE "
               "DATA_ENTRADA DATA_BO CODIGO_CLIENTE RAZAO_SOCIAL_CLIENTE NOME_FANTASIA_CLIENTE VALOR_BO "
               "VALOR_NOTA_ENTRADA DESCONTO RESSARCIMENTO SALDO"),
         split("data_inicial data_final codigo_empresa"), &consultation::kDevolucaoVendas},
        {"DevolucaoCompras", {},
         split("CODIGO_EMPRESA NUMERO_NOTA_SAIDA SERIE DATA_EMISSAO CODIGO_FORNECEDOR RAZAO_SOCIAL "
               "VALOR_TOTAL_NOTA_SAIDA DESCRICAO_MOTIVO_DEVOLUCAO DEVOLUCAO_FINANCEIRA_DEFAULT DESCRICAO CHAVE_TITULO "
               "NUMERO_TITULO RESSARCIMENTO_ABERTO"),
         split("data_base codigo_empresa data_inicial data_final"), &consultation::kDevolucaoCompras},
        {"AdiantamentoClientes", {},
         split("CODIGO_EMPRESA CODIGO_CLIENTE RAZAO_SOCIAL ID_CREDITO_INDEFINIDO SEQUENCIAL_MOVIMENTO_BANCARIO DATA "
               "CODIGO_BANCO NUMERO_CONTA DOCUMENTO VALOR IDENTIFICADO SALDO"),
         split("data_base data_inicial data_final codigo_empresa"), &consultation::kAdiantamentoClientes},
        {"CreditoIndefinido", {},
         split("CODIGO_EMPRESA ID_CREDITO_INDEFINIDO SEQUENCIAL_MOVIMENTO_BANCARIO DATA CODIGO_BANCO NUMERO_CONTA "
               "DOCUMENTO VALOR IDENTIFICADO SALDO ESTORNADO"),
         split("data_inicial data_final codigo_empresa data_base"), &consultation::kCreditoIndefinido},
        {"Inconsistencia", kInconsistencia,
         split("CODIGO_EMPRESA DATA CHAVE ESPECIE DOCUMENTO DESCRICAO_ERRO DESCRICAO"), {}},
        {"EmpresaAtual", "select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual", split("EMPRESA"), {}},
        {"NomeEmpresa", "select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
         split("NOME"), split("empresa")},
        {"DataHoraServidor", "SELECT SYSDATE \"Data\" FROM DUAL", split("Data"), {}},
        {"MensagemErro", "select norva.pkg_erro.mensagem_erro(:1) mensagem from dual", split("MENSAGEM"), split("1")},
        {"LerSessao", "select * from norva.norva_session where name like '*BDE*%' order by n_value",
         split("NAME C_VALUE N_VALUE"), {}},
    };
}

class ConsultationStatementTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(ConsultationStatementTest, TranslatesAndPreparesWithOraclesColumnNames) {
    TestDatabase db;
    db.exec(kSchema);
    const StatementCase &c = GetParam();
    const std::string sql = c.lines ? testdata::joined(*c.lines) : std::string(c.sql);
    const TranslatedStatement t = translate(sql, db.catalog);
    EXPECT_EQ(t.kind, TranslatedStatement::Kind::Query);
    ASSERT_EQ(t.steps.size(), 1u);
    EXPECT_EQ(t.parameterNames, c.parameters);
    std::vector<std::string> names;
    ASSERT_NO_THROW(names = db.columnNames(t.steps[0])) << t.steps[0];
    EXPECT_EQ(names, c.columns) << t.steps[0];
    // Their scalar subqueries are aggregates, one row by their shape: none
    // pays for the check of a second row.
    EXPECT_EQ(t.steps[0].find("ORA_SINGLE_ROW"), std::string::npos) << t.steps[0];
    // And it runs on empty tables.
    EXPECT_NO_THROW(db.run(t.steps[0], std::vector<Value>(t.parameterNames.size(), std::string("2024-01-01 00:00:00"))));
}

INSTANTIATE_TEST_SUITE_P(All, ConsultationStatementTest, ::testing::ValuesIn(statements()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ConsultationStatementTest, BlocksAndDeletionsTranslate) {
    TestDatabase db;
    db.exec(kSchema);
    for (const char *sql : {"delete norva.norva_session where name like '*BDE*%'",
                            "BEGIN NORVA.SET_NLS_PARAMETERS; END;",
                            "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;",
                            "BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;",
                            "BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                            "NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"}) {
        const TranslatedStatement t = translate(sql, db.catalog);
        for (const std::string &step : t.steps) {
            sqlite3_stmt *stmt = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db.handle(), step.c_str(), -1, &stmt, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db.handle()) << " in " << step;
            sqlite3_finalize(stmt);
        }
    }
}

// The payables statement on the rows of a title with two cost lines of 60
// and 40 against a value of 100 whose open value is 50, and a title without
// cost lines.
class PayablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec(kSchema);
        db.exec(
            "INSERT INTO NORVA_FIN__TITULO_PAGAR (ORIGEM, SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, CODIGO_FORNECEDOR,"
            " DATA_EMISSAO, VALOR, CODIGO_EMPRESA) VALUES"
            " ('P', 1, 'T1', 7, '2024-01-10 00:00:00', 100, 1), ('P', 2, 'T2', 7, '2024-01-31 00:00:00', 80, 1);"
            "INSERT INTO NORVA_FIN__CUSTO_TITULO_PAGAR VALUES (1, 501, 60), (1, 500, 40);"
            "INSERT INTO NORVA_FIS__CONTA_CONTABIL VALUES (500, 'Conta 500', 9), (501, 'Conta 501', NULL);"
            "INSERT INTO NORVA_GER__GRUPO_EMPENHO VALUES ('D', 9, 'Grupo 9');"
            "INSERT INTO NORVA_MAT__FORNECEDOR VALUES (7, 'Fornecedor');");
    }
    Rows run() {
        return db.query(testdata::joined(consultation::kTitulosPagarGeral), {{"data_base", std::string("2024-02-01 00:00:00")},
                                                       {"data_inicial", std::string("2024-01-01 00:00:00")},
                                                       {"data_final", std::string("2024-01-31 00:00:00")},
                                                       {"codigo_empresa", 1.0}});
    }
    TestDatabase db;
};

TEST_F(PayablesTest, SplitsTheOpenValueByTheCostLines) {
    const Rows rows = run();
    ASSERT_EQ(rows.size(), 3u);
    // Ordered by account; as on Oracle, the title without lines (no account) comes last.
    auto pick = [](const Row &r) { return Row{r[4], r[6], r[12], r[13], r[14], r[17]}; };
    EXPECT_EQ(pick(rows[0]), (Row{"500", "1", "50", "40", "0.4", "20"}));
    EXPECT_EQ(pick(rows[1]), (Row{"501", "1", "50", "60", "0.6", "30"}));
    EXPECT_EQ(pick(rows[2]), (Row{"<null>", "2", "40", "<null>", "<null>", "<null>"}));
    EXPECT_EQ(rows[0][3], "Grupo 9");
    EXPECT_EQ(rows[1][3], "<null>");
}

TEST_F(PayablesTest, TitleOfValueZeroWithCostLinesShowsEmptySharesInsteadOfFailing) {
    db.exec("UPDATE NORVA_FIN__TITULO_PAGAR SET VALOR = 0 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    const Rows rows = run();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][14], "<null>") << "share";
    EXPECT_EQ(rows[0][17], "<null>") << "apportioned value";
}

// Unidentified credits of type 'I': one identified in full before the base
// date (not listed), one whose receipt comes after the base date (listed in
// full) and one without any identification (listed in full).
TEST(UnidentifiedCreditsTest, ListsWhatIsStillOpenAtTheBaseDate) {
    TestDatabase db;
    db.exec(kSchema);
    db.exec(
        "INSERT INTO NORVA_FIN__AGENCIA VALUES (1, 341);"
        "INSERT INTO NORVA_FIN__CONTA_CORRENTE VALUES (1, 10, 1, '123', 'Conta');"
        "INSERT INTO NORVA_FIN__MOVIMENTO_BANCARIO VALUES (100, 500, '2024-01-05 00:00:00', 10, 'D100', NULL),"
        " (101, 300, '2024-01-06 00:00:00', 10, 'D101', NULL), (102, 200, '2024-01-07 00:00:00', 10, 'D102', NULL);"
        "INSERT INTO NORVA_FIN__CREDITO_INDEFINIDO VALUES (NULL, 1, 500, 100, 'I', NULL, NULL, NULL),"
        " (NULL, 2, 300, 101, 'I', NULL, NULL, NULL), (NULL, 3, 200, 102, 'I', NULL, NULL, NULL);"
        "INSERT INTO NORVA_FIN__CREDITO_IDENTIFICADO VALUES (1, 11), (2, 12);"
        "INSERT INTO NORVA_FIN__RECEBIMENTO_TITULO VALUES (500, 100, '2024-01-20 00:00:00', 11, NULL),"
        " (300, 101, '2024-02-10 00:00:00', 12, NULL);");
    const Rows rows = db.query(testdata::joined(consultation::kCreditoIndefinido), {{"data_inicial", std::string("2024-01-01 00:00:00")},
                                                              {"data_final", std::string("2024-01-31 00:00:00")},
                                                              {"codigo_empresa", 0.0},
                                                              {"data_base", std::string("2024-02-01 00:00:00")}});
    const Rows expected = {
        {"1", "2", "101", "2024-01-06 00:00:00", "341", "123", "D101", "300", "0", "300", "0"},
        {"1", "3", "102", "2024-01-07 00:00:00", "341", "123", "D102", "200", "0", "200", "0"},
    };
    EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace conferencia::oracle::test
