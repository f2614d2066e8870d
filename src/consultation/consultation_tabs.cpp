/*
 * Describes the seven consultation tabs as data, and turns one description into a query setup,
 * number formats and grid columns. A table built once holds each tab's statement, columns and
 * money fields; the functions after it take one entry and keep no state of their own. For a given
 * query the statement is set first, then its parameters are bound, and the same entry has to be
 * passed to each step because the SQL, the parameters and the field names belong together. The
 * position of an entry is its tab index, which the batch export relies on.
 */
#include "consultation/consultation_tabs.h"

#include "consultation/consultation_statements.h"
#include "platform/db/query.h"

namespace conferencia::consultation {
namespace {

// Column shorthands: a plain column, a money column with a footer total and
// a money column without one.
TabColumn plain(const char *caption, const char *field, int width) { return {caption, field, width, false, false, true}; }
// The two true flags mark the column as money and ask for a footer total; the last one centres the
// header, as in the other shorthands.
TabColumn summed(const char *caption, const char *field, int width) { return {caption, field, width, true, true, true}; }
// For amounts that repeat over several rows: a value of 300,00 shown on two rows would otherwise
// give a footer of 600,00.
TabColumn moneyOnly(const char *caption, const char *field, int width) { return {caption, field, width, true, false, true}; }

// Builds the table by value; each entry keeps only the address of its statement, so the SQL text
// is first read when a query is prepared. Field names must match what that statement returns,
// since they are the only link between a column and its data. Widths are handed to the grid as
// given, 0 included.
std::array<TabDefinition, kTabCount> buildTabs() {
    // Prepared outside the table because the shorthand always centres the header and this column,
    // used by the purchase returns tab, is the one exception.
    TabColumn acao = plain("Ação", "DEVOLUCAO_FINANCEIRA_DEFAULT", 40);
    acao.centredHeader = false;
    // Order matters: the batch export passes index k to the summary as list k + 1, so swapping two
    // entries would add their rows to the wrong lists. An entry left out would still compile and
    // leave a default definition at the end, so kTabCount has to change along with the table.
    return {{
        {"tbTituloReceberFaturamento", "Títulos a Receber (Faturamento)", "Q_TituloReceberFaturamento",
         &kTituloReceberFaturamento, true,
         {plain("Origem", "ORIGEM", 67), plain("Esp. Cobrança", "ID_ESPECIE_COBRANCA", 107),
          plain("Descrição", "DESCRICAO_COBRANCA", 175), plain("Conta Contábil", "CONTA", 119),
          plain("Chave", "SEQUENCIAL_TITULO_RECEBER", 73), plain("Título", "NUMERO_TITULO", 70),
          plain("Cliente", "CODIGO_CLIENTE", 62), plain("Razão Social", "RAZAO_SOCIAL", 275),
          plain("Emissão", "DATA_EMISSAO", 92), plain("Vencimento", "DATA_VENCIMENTO", 90),
          summed("Valor", "VALOR", 109), summed("Valor Aberto", "VALOR_ABERTO", 105),
          plain("Criação", "DATA_CRIACAO", 125), plain("Usuário", "USUARIO_CRIACAO", 100)},
         {"valor_aberto", "valor"}},
        {"tbTitulosReceberDiversos", "Títulos a Receber (Diversos)", "Q_TituloReceberDiversos",
         &kTituloReceberDiversos, true,
         {plain("Origem", "ORIGEM", 67), plain("Conta Contábil", "CONTA", 119), plain("Descrição", "DESCRICAO", 186),
          plain("Chave", "SEQUENCIAL_TITULO_RECEBER", 73), plain("Título", "NUMERO_TITULO", 70),
          plain("Cliente", "CODIGO_CLIENTE", 62), plain("Razão Social", "RAZAO_SOCIAL", 275),
          plain("Emissão", "DATA_EMISSAO", 92), plain("Vencimento", "DATA_VENCIMENTO", 90),
          summed("Valor", "VALOR", 109), summed("Valor Aberto", "VALOR_ABERTO", 105),
          plain("Criação", "DATA_CRIACAO", 125), plain("Usuário", "USUARIO_CRIACAO", 100)},
         {"valor_aberto", "valor"}},
        {"tbDevolucaoVendas", "Devolução  Vendas", "Q_DevolucaoVendas", &kDevolucaoVendas, false,
         {plain("Boletim Ocorrência", "ID_BOLETIM_OCORRENCIA_DEV", 121), plain("Tipo Devolução", "TIPO_DEVOLUCAO", 114),
          plain("Pedido", "SEQUENCIAL_PEDIDO", 0), plain("Seq. Nota Entrada", "SEQUENCIAL_NOTA_ENTRADA", 128),
          plain("Número Documento", "DOC_ENTRADA", 138), plain("Série", "SERIE", 52),
          plain("Data Entrada", "DATA_ENTRADA", 0), plain("Data B.O.", "DATA_BO", 115),
          plain("Cliente", "CODIGO_CLIENTE", 111), plain("Razão Social", "RAZAO_SOCIAL_CLIENTE", 326),
          plain("Nome Fantasia", "NOME_FANTASIA_CLIENTE", 290), summed("Valor B.O.", "VALOR_BO", 81),
          summed("Valor Nota Entrada", "VALOR_NOTA_ENTRADA", 127), summed("Desconto", "DESCONTO", 82),
          summed("Ressarcimento", "RESSARCIMENTO", 99), summed("Saldo", "SALDO", 90)},
         {"VALOR_BO", "VALOR_NOTA_ENTRADA", "DESCONTO", "RESSARCIMENTO", "SALDO"}},
        {"tbTitulosPagarGeral", "Títulos a Pagar (Geral)", "Q_TitulosPagarGeral", &kTitulosPagarGeral, true,
         {plain("Origem", "ORIGEM", 70), plain("Grupo", "CODIGO_GRUPO_EMPENHO", 79), plain("Descrição", "DESCRICAO", 153),
          plain("Conta Contábil", "CONTA", 110), plain("Chave", "CHAVE", 80), plain("Título", "NUMERO_TITULO", 74),
          plain("Fornecedor", "CODIGO_FORNECEDOR", 93), plain("Razão Social", "RAZAO_SOCIAL", 218),
          plain("Emissão", "DATA_EMISSAO", 84), plain("Vencimento", "DATA_VENCIMENTO", 90),
          // The title's open value repeats on every apportionment row, so it has no total.
          moneyOnly("Valor Documento", "VALOR", 118), summed("Valor Rateio", "VALOR_PARCELA", 108),
          plain("Criação", "DATA_CRIACAO", 92), plain("Usuário", "USUARIO_CRIACAO", 80)},
         {"VALOR_parcela", "VALOR_RATEIO", "VALOR"}},
        {"TbDevolucaoCompras", "Devolução Compras", "Q_DevolucaoCompras", &kDevolucaoCompras, true,
         {plain("Nota Saída", "NUMERO_NOTA_SAIDA", 91), plain("Série", "SERIE", 57), plain("Emissão", "DATA_EMISSAO", 96),
          plain("Fornecedor", "CODIGO_FORNECEDOR", 90), plain("Razão Social", "RAZAO_SOCIAL", 503),
          summed("Valor Nota Saída", "VALOR_TOTAL_NOTA_SAIDA", 122),
          plain("Motivo Devolução", "DESCRICAO_MOTIVO_DEVOLUCAO", 210), acao, plain("Descrição", "DESCRICAO", 138),
          plain("Chave Título", "CHAVE_TITULO", 94), plain("Número Título", "NUMERO_TITULO", 119),
          summed("Ressarcimento Aberto", "RESSARCIMENTO_ABERTO", 150)},
         {"valor_total_nota_saida", "ressarcimento_aberto"}},
        {"tbAdiantamentoClientes", "Adiantamento Clientes", "Q_AdiantamentoClientes", &kAdiantamentoClientes, true,
         {plain("Cliente", "CODIGO_CLIENTE", 77), plain("Razão Social", "RAZAO_SOCIAL", 334),
          plain("ID Crédito Indefinido", "ID_CREDITO_INDEFINIDO", 154),
          plain("Seq. Movimento Bancário", "SEQUENCIAL_MOVIMENTO_BANCARIO", 182), plain("Data Movimento", "DATA", 125),
          plain("Banco", "CODIGO_BANCO", 59), plain("Conta Corrente", "NUMERO_CONTA", 100),
          plain("Documento", "DOCUMENTO", 114), summed("Valor Adiantamento", "VALOR", 138),
          summed("Valor Identificado", "IDENTIFICADO", 120), summed("Saldo", "SALDO", 104)},
         {"identificado", "valor", "saldo"}},
        {"tbCreditosIndefinidos", "Créditos Indefinidos", "Q_CreditoIndefinido", &kCreditoIndefinido, true,
         {plain("Id. Crédito Indefinido", "ID_CREDITO_INDEFINIDO", 139),
          plain("Seq. Movimento Bancário", "SEQUENCIAL_MOVIMENTO_BANCARIO", 168), plain("Data Movimento", "DATA", 126),
          plain("Banco", "CODIGO_BANCO", 0), plain("Conta Corrente", "NUMERO_CONTA", 116),
          plain("Documento", "DOCUMENTO", 101), summed("Valor", "VALOR", 87),
          summed("Valor Identificado", "IDENTIFICADO", 135), summed("Saldo", "SALDO", 81),
          summed(" Estornado", "ESTORNADO", 90)},
         {"identificado", "valor", "saldo", "estornado"}},
    }};
}

}  // namespace

// The table is built on the first call and shared from then on. Initialisation of a local static
// is thread-safe, and the reference, like the entries in it, stays valid until the program ends,
// so callers may hold on to a tab.
const std::array<TabDefinition, kTabCount> &consultationTabs() {
    static const std::array<TabDefinition, kTabCount> tabs = buildTabs();
    return tabs;
}

// Closes the query before replacing its text, so a query reused from an earlier search does not
// keep rows of the old statement open under the new one.
void prepareTabQuery(db::Query &query, const TabDefinition &tab) {
    query.close();
    query.setSql(*tab.statement);
}

// Expects the query to hold this same tab's statement already, since the parameters are bound by
// the names used in that SQL.
void bindSearchInputs(db::Query &query, const TabDefinition &tab, const SearchInputs &inputs) {
    query.bindFloat("codigo_empresa", inputs.codigoEmpresa);
    query.bindDate("data_inicial", inputs.dataInicial);
    query.bindDate("data_final", inputs.dataFinal);
    // The sales returns statement has no data_base parameter, so its entry has the flag off and
    // gets three values; the other six tabs get four.
    if (tab.bindsBaseDate) query.bindDate("data_base", inputs.dataBase);
}

// Works from the tab's own list of names, not from the money flag of its columns, so a new money
// column needs its field added to that list too. The list may also name fields without a column,
// as VALOR_RATEIO in the payables tab.
void applyMoneyFormats(db::Query &query, const TabDefinition &tab) {
    for (const char *name : tab.moneyFields) query.fieldByName(name).setDisplayFormat(kMoneyFormat);
}

// Gives the grid its columns in the order of the table. The money flag and the header centring are
// not carried over here; number formats are set on the query's fields by applyMoneyFormats.
std::vector<grid::ColumnSpec> columnSpecs(const TabDefinition &tab) {
    std::vector<grid::ColumnSpec> specs;
    for (const TabColumn &c : tab.columns) {
        // A fresh spec for each column, so settings not assigned below keep their defaults and
        // nothing leaks from the previous column.
        grid::ColumnSpec spec;
        spec.caption = c.caption;
        spec.fieldName = c.field;
        spec.width = c.width;
        spec.footerSum = c.footerSum;
        // The spec is not used again after this, so its strings can be moved instead of copied.
        specs.push_back(std::move(spec));
    }
    return specs;
}

// Uses the caption exactly as stored, inner spaces included; the fifth tab gives "... Aguarde
// carregando Devolução Compras".
std::string loadingMessage(const TabDefinition &tab) { return std::string("... Aguarde carregando ") + tab.caption; }

}  // namespace conferencia::consultation
