/*
 * Builds a private copy of the demo database and fills it with small rows whose results can be
 * worked out by hand. fixtureDatabase() opens a session on the copy first, because the insert
 * helpers name no database of their own, then runs the five insert steps, and the session ends
 * when it returns the path. The rows lean on each other through fixed keys: titles use the
 * customer and accounts of the reference step, and the credits hang their receipts on title 7901
 * from the receivables step. Amounts are chosen around the base date, so that payments just
 * before, on or after it give different answers. A test then opens its own FixtureSession on the
 * returned path.
 */
#include "consultation_fixture.h"

#include <filesystem>

#include "demo_fixture.h"

namespace conferencia::testing {

namespace {

// Short name for the base date, 20/03/2001, so a row can state its distance from it: B.plus(-5) is
// 15/03/2001 and B.plus(1) is 21/03/2001.
const Day B = kBaseDate;

// Account 9.9.01 belongs to expense group 901 and 9.9.02 to none, so both a filled and an empty
// group can appear. Account 9.9.99 and company 79 are used further down but deliberately get no
// row here.
void insertReferenceData() {
    insertRow("norva_fis.empresa", {{"codigo_empresa", 77.0}, {"razao_social", "Fixture Setenta e Sete"}});
    insertRow("norva_fis.empresa", {{"codigo_empresa", 78.0}, {"razao_social", "Fixture Setenta e Oito"}});
    insertRow("norva_fin.cliente", {{"codigo_cliente", 9001.0}, {"razao_social", "Cliente Fixture"}});
    insertRow("norva_fin.especie_cobranca", {{"id_especie_cobranca", 901.0}, {"descricao", "Carteira Fixture"}});
    insertRow("norva_ger.grupo_empenho", {{"codigo_grupo_empenho", 901.0}, {"tipo", "D"}, {"descricao", "Grupo Fixture"}});
    insertRow("norva_fis.conta_contabil", {{"conta", "9.9.01"}, {"descricao", "Conta Um"}, {"codigo_grupo_empenho", 901.0}});
    insertRow("norva_fis.conta_contabil", {{"conta", "9.9.02"}, {"descricao", "Conta Dois"}});
    insertRow("norva_mat.fornecedor", {{"codigo_fornecedor", 9101.0}, {"razao_social", "Fornecedor Fixture"}});
}

// A null origin or settled date is stored as null, which is how an open title is written. The
// creation date equals the issue date, and the due date is 30 days later: a title issued on
// 01/03/2001 falls due on 31/03/2001.
void receivable(double key, double company, FixtureValue origin, Day issued, FixtureValue settled, double value,
                const char *account = "9.9.01") {
    insertRow("norva_fin.titulo_receber",
              {{"sequencial_titulo_receber", key}, {"codigo_empresa", company}, {"origem", origin},
               {"id_especie_cobranca", 901.0}, {"codigo_empenho", account}, {"numero_titulo", "FX"},
               {"codigo_cliente", 9001.0}, {"data_emissao", issued}, {"data_vencimento", issued.plus(30)},
               {"valor", value}, {"data_baixa", settled}, {"data_criacao", issued}, {"usuario_criacao", "FIXTURE"}});
}

// Interest and discount are zero, so the net amount equals the amount received. The bank movement
// stays null unless the receipt has to be traced to a credit's movement, as receipt 76005 is.
void receipt(double id, double title, Day date, double value, FixtureValue movement = nullptr) {
    insertRow("norva_fin.recebimento_titulo",
              {{"id_recebimento_titulo", id}, {"sequencial_titulo_receber", title},
               {"sequencial_movimento_bancario", movement}, {"data", date}, {"valor_recebido", value},
               {"valor_juros", 0.0}, {"valor_desconto", 0.0}, {"valor_liquido", value}});
}

// For company 77 and origin F the window test expects two titles, 7101 and 7103. The others each
// miss one condition: settlement, period, origin or company. A new row that meets them all changes
// that count.
void insertReceivables() {
    receivable(7101, 77, "F", kPeriodStart, nullptr, 100);   // first day of the period, open
    receivable(7102, 77, "F", kPeriodEnd, B, 100);           // last day, settled on the base date
    receivable(7103, 77, "F", {2001, 3, 10}, B.plus(1), 100);  // settled the day after the base date
    // Receipt ids and title keys are separate series that happen to overlap: receipts 7103 and
    // 7104 both belong to title 7103, and title 7104 has none. By the base date 40 of the 100 has
    // come in, and the other 60 arrives a day later.
    receipt(7103, 7103, B, 40);
    receipt(7104, 7103, B.plus(1), 60);
    receivable(7104, 77, "F", {2001, 2, 28}, nullptr, 100);  // before the period
    receivable(7105, 77, "F", {2001, 4, 1}, nullptr, 100);   // after the period
    receivable(7106, 77, "D", {2001, 3, 5}, nullptr, 100);   // origin D
    receivable(7107, 77, nullptr, {2001, 3, 5}, nullptr, 100);  // no origin
    receivable(7108, 77, "D", {2001, 3, 5}, nullptr, 100, "9.9.99");  // account not in the chart
    receivable(7801, 78, "F", {2001, 3, 5}, nullptr, 100);   // another company
    // Company 79 and the year 2000 keep this title out of the lists for 77 and 78. Its value of
    // 1000 leaves room for the receipts of the credits, which add up to 100 + 30 + 100 + 50 = 280.
    receivable(7901, 79, "F", {2000, 1, 5}, B, 1000);        // holds the receipts of the credits below
}

void payable(double key, double value) {
    insertRow("norva_fin.titulo_pagar",
              {{"sequencial_titulo_pagar", key}, {"codigo_empresa", 77.0}, {"origem", "C"}, {"numero_titulo", "PX"},
               {"codigo_fornecedor", 9101.0}, {"data_emissao", Day{2001, 3, 12}}, {"data_vencimento", Day{2001, 4, 12}},
               {"valor", value}, {"data_criacao", Day{2001, 3, 12}}, {"usuario_criacao", "FIXTURE"}});
}

void apportionment(double id, double title, const char *account, double value) {
    insertRow("norva_fin.custo_titulo_pagar",
              {{"id_custo_titulo_pagar", id}, {"sequencial_titulo_pagar", title}, {"codigo_empenho", account},
               {"valor", value}});
}

// The window test relies on these numbers. Title 7401 has 100 - 50 = 50 left, which its lines
// share 60/40 as 30 and 20. Titles 7402 and 7403 give one row each with an empty share, so the tab
// has four rows and a total of 50.
void insertPayables() {
    payable(7401, 100);  // 60/40 apportionment, 50 paid before the base date
    apportionment(7401, 7401, "9.9.01", 60);
    apportionment(7402, 7401, "9.9.02", 40);
    insertRow("norva_fin.pagamento_titulo", {{"id_pagamento_titulo", 7401.0}, {"sequencial_titulo_pagar", 7401.0},
                                             {"data", B.plus(-5)}, {"valor_pago", 50.0}, {"valor_liquido", 50.0}});
    payable(7402, 80);  // no apportionment lines
    // With a title value of 0 there is nothing to divide the line's 10 by, so the share of this
    // row has to come out empty instead of failing the statement.
    payable(7403, 0);   // value 0 with a line
    apportionment(7403, 7403, "9.9.01", 10);
}

void insertReturns() {
    insertRow("norva_ven.produto", {{"sequencial_produto", 7301.0}, {"descricao", "Produto"}, {"codigo_unidade_medida", "KG"}});
    insertRow("norva_ven.boletim_ocorrencia_dev",
              {{"id_boletim_ocorrencia_dev", 7301.0}, {"codigo_empresa", 77.0}, {"codigo_cliente", 9001.0},
               {"data", Day{2001, 3, 8}}, {"operacao", "I"}});
    insertRow("norva_ven.boletim_ocorrencia_dev_item",
              {{"id_boletim_ocorrencia_dev_item", 7301.0}, {"id_boletim_ocorrencia_dev", 7301.0},
               {"sequencial_produto", 7301.0}, {"codigo_unidade_medida", "KG"}, {"quantidade", 5.0}, {"peso", 2.0},
               {"valor_unitario", 10.0}});
    // A bulletin without items is never listed.
    insertRow("norva_ven.boletim_ocorrencia_dev",
              {{"id_boletim_ocorrencia_dev", 7302.0}, {"codigo_empresa", 77.0}, {"codigo_cliente", 9001.0},
               {"data", Day{2001, 3, 8}}, {"operacao", "P"}, {"valor_adicional", 50.0}});

    // Each company gets one outgoing note and one return note under the same key, 7501 for 77 and
    // 7502 for 78. The return row holds no company, so the outgoing note is what ties it to one.
    for (double company : {77.0, 78.0}) {
        const double key = company == 77 ? 7501 : 7502;
        insertRow("norva_mat.nota_saida", {{"sequencial_nota_saida", key}, {"codigo_empresa", company},
                                            {"numero_nota_saida", key}, {"serie", "1"}, {"data_emissao", Day{2001, 3, 9}},
                                            {"valor_total", 250.0}, {"situacao", "I"}});
        insertRow("norva_mat.nota_devolucao",
                  {{"sequencial_nota_devolucao", key}, {"sequencial_nota_saida", key}, {"numero_nota_saida", key},
                   {"serie", "1"}, {"data_emissao", Day{2001, 3, 9}}, {"codigo_fornecedor", 9101.0},
                   {"devolucao_financeira_default", "R"}});
    }
}

// A credit row stores no company either: account 9677 makes it company 77's and 9678 company 78's.
// The accounts are inserted before the movements that name them.
void bankAccounts() {
    insertRow("norva_fin.agencia", {{"sequencial_agencia", 9601.0}, {"codigo_banco", 999.0}, {"numero_agencia", "1"}});
    insertRow("norva_fin.conta_corrente", {{"sequencial_conta_corrente", 9677.0}, {"sequencial_agencia", 9601.0},
                                           {"codigo_empresa", 77.0}, {"numero_conta", "77-7"}, {"nome", "C77"}});
    insertRow("norva_fin.conta_corrente", {{"sequencial_conta_corrente", 9678.0}, {"sequencial_agencia", 9601.0},
                                           {"codigo_empresa", 78.0}, {"numero_conta", "78-8"}, {"nome", "C78"}});
}

void movement(double key, double account, Day date, double value = 0) {
    insertRow("norva_fin.movimento_bancario", {{"sequencial_movimento_bancario", key}, {"sequencial_conta_corrente", account},
                                               {"data", date}, {"tipo", "C"}, {"documento", "DOC"}, {"valor", value}});
}

// Filled by position at the call sites, so the order of the fields matters: to set reversedBy, a
// caller must also spell out the date, the account and identified. The defaults describe an open
// credit of company 77 dated 05/03/2001.
struct Credit {
    double id;
    const char *type;
    double value;
    Day movementDate = {2001, 3, 5};
    double account = 9677;
    FixtureValue identified = nullptr;
    FixtureValue reversedBy = nullptr;
    FixtureValue returned = nullptr;
};

void credit(const Credit &c) {
    // The movement takes the credit's own id, so receipts and cheques can point at it with that
    // same number. The date and account of the credit are stored here and not in the credit row.
    movement(c.id, c.account, c.movementDate, c.value);
    insertRow("norva_fin.credito_indefinido",
              {{"id_credito_indefinido", c.id}, {"sequencial_movimento_bancario", c.id}, {"tipo", c.type},
               {"codigo_cliente", 9001.0}, {"valor", c.value}, {"data_identificacao", c.identified},
               {"usuario_estorno", c.reversedBy}, {"data_devolucao", c.returned}});
}

// Identifies part of a credit through a receipt on title 7901. The receipt and the linking row
// share receiptId, so that number must be unused in both tables.
void identifiedBy(double creditId, double receiptId, Day date, double value) {
    receipt(receiptId, 7901, date, value);
    insertRow("norva_fin.credito_identificado",
              {{"id_credito_identificado", receiptId}, {"id_credito_indefinido", creditId}, {"id_recebimento_titulo", receiptId}});
}

void insertCredits() {
    bankAccounts();
    // Customer advances (type A).
    credit({76001, "A", 100});                                   // open: listed in full
    credit({76002, "A", 100, {2001, 3, 5}, 9678});               // company 78
    credit({76004, "A", 100, B.plus(2)});                        // movement after the base date
    credit({76005, "A", 100});                                   // fully received, not marked
    // The receipt names the credit's movement directly and no identification date is set, so the
    // full 100 can be found through the receipt alone.
    receipt(76005, 7901, B.plus(-1), 100, 76005.0);
    credit({76006, "A", 100, {2001, 3, 5}, 9677, nullptr, "ESTORNO"});  // reversed
    credit({76007, "A", 100, {2001, 3, 5}, 9677, B.plus(3)});    // identified after the base date
    credit({76008, "A", 100, {2001, 3, 5}, 9677, B.plus(-3)});   // identified before the base date
    // Unidentified credits (types I and V), one per branch of the statement.
    credit({76003, "I", 80});                                    // Pendente: nothing identifies it
    // 30 of the 100 is identified on 19/03/2001, which leaves 70 at the base date. Credit 77002 is
    // identified a day after the base date, so at that date its whole 100 is still open.
    credit({77001, "I", 100});                                   // Titulo: 30 before the base date
    identifiedBy(77001, 77001, B.plus(-1), 30);
    credit({77002, "I", 100});                                   // Titulo after the base date only
    identifiedBy(77002, 77002, B.plus(1), 100);
    credit({77003, "I", 50});                                    // fully identified before the base date
    identifiedBy(77003, 77003, B.plus(-2), 50);
    credit({77004, "I", 100});                                   // Cheque: 25
    insertRow("norva_fin.movimento_cheque_pre", {{"id_movimento_cheque_pre", 77004.0}, {"sequencial_movimento_bancario", 77004.0},
                                                 {"data", B.plus(-1)}, {"valor_liquido", 25.0}});
    credit({77005, "I", 100});                                   // Devolucao: 40
    // The 40 given back is a bank movement of its own, 77905, with no credit row. The linking row
    // below holds neither date nor amount, so both have to be read from this movement.
    movement(77905, 9677, B.plus(-1), 40);
    insertRow("norva_fin.credito_identificado_devolucao", {{"id_credito_identificado_devolucao", 77005.0},
                                                           {"id_credito_indefinido", 77005.0},
                                                           {"sequencial_movimento_bancario", 77905.0}});
    credit({77006, "V", 90});                                    // Pendente Indevido: not returned
    credit({77007, "V", 70, {2001, 3, 5}, 9677, nullptr, nullptr, Day{2001, 3, 15}});  // returned in the period
    credit({77008, "V", 60, {2001, 3, 5}, 9677, nullptr, nullptr, Day{2001, 4, 5}});   // returned after the period
    credit({77009, "I", 100, {2001, 3, 5}, 9677, nullptr, "ESTORNO"});                 // reversed
    credit({78001, "I", 45, {2001, 3, 5}, 9678});                                      // company 78
}

}  // namespace

consultation::SearchInputs fixtureInputs(double company) {
    return {company, kPeriodStart.value(), kPeriodEnd.value(), kBaseDate.value()};
}

// Starts from the demo's settings and changes just the server name, which here holds the path of
// the database file.
data::Settings settingsFor(const std::string &databasePath) {
    data::Settings settings = demoFixture().settings;
    settings.set(data::Settings::kServerName, databasePath);
    return settings;
}

FixtureSession::FixtureSession(const std::string &databasePath, double company) {
    module_ = std::make_unique<data::TDataModule_Library>(settingsFor(databasePath), demoFixture().folder,
                                                          [](const std::exception &) {});
    auto params = data::TDataModule_Library::designTimeParams(settingsFor(databasePath));
    // The company goes in as a whole number. Without the cast, std::to_string would turn 77.0 into
    // "77.000000".
    params.set("DEFAULT COMPANY", std::to_string(static_cast<long long>(company)));
    module_->Database1().setParams(params);
}

FixtureSession::~FixtureSession() = default;

// The session must outlive all five inserts and is closed on return, before the caller opens one
// of its own. Reference rows go first, and the receivables go before the credits because of title
// 7901.
std::string fixtureDatabase(const std::string &name) {
    const std::string path = copyOfDemoDatabase(name);
    FixtureSession session(path);
    insertReferenceData();
    insertReceivables();
    insertPayables();
    insertReturns();
    insertCredits();
    return path;
}

}  // namespace conferencia::testing
