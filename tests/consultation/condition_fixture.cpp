#include "condition_fixture.h"

#include "consultation_fixture.h"
#include "demo_fixture.h"

namespace conferencia::testing {

namespace {

const Day B = kJuneBase;
const Day kMid{2002, 6, 10};
const Day kMayLast{2002, 5, 31};
const Day kJulyFirst{2002, 7, 1};
constexpr double kMissing = 81999;  // no row of any table has this key

void referenceData() {
    insertRow("norva_fis.empresa", {{"codigo_empresa", 81.0}, {"razao_social", "Provas Oitenta e Um"}});
    insertRow("norva_fis.empresa", {{"codigo_empresa", 82.0}, {"razao_social", "Provas Oitenta e Dois"}});
    // Sales parameters of other companies only: 81 and 83 have none.
    insertRow("norva_ven.parametros", {{"codigo_empresa", 82.0}, {"moeda", "BRL"}});
    insertRow("norva_ven.parametros", {{"codigo_empresa", 84.0}, {"moeda", "BRL"}});
    insertRow("norva_fin.cliente", {{"codigo_cliente", 81001.0}, {"razao_social", "Cliente Provas"}});
    insertRow("norva_fin.cliente", {{"codigo_cliente", 81002.0}, {"razao_social", "Cliente Dois"}});
    insertRow("norva_fin.especie_cobranca", {{"id_especie_cobranca", 81001.0}, {"descricao", "Carteira Provas"}});
    insertRow("norva_fin.especie_cobranca", {{"id_especie_cobranca", 81002.0}, {"descricao", "Outra Carteira"}});
    insertRow("norva_ger.grupo_empenho", {{"codigo_grupo_empenho", 81001.0}, {"tipo", "D"}, {"descricao", "Grupo Provas"}});
    insertRow("norva_fis.conta_contabil", {{"conta", "8.1.01"}, {"descricao", "Com grupo"}, {"codigo_grupo_empenho", 81001.0}});
    insertRow("norva_fis.conta_contabil", {{"conta", "8.1.02"}, {"descricao", "Sem grupo"}});
    insertRow("norva_fis.conta_contabil", {{"conta", "8.1.03"}, {"descricao", "Grupo inexistente"}, {"codigo_grupo_empenho", kMissing}});
    insertRow("norva_mat.fornecedor", {{"codigo_fornecedor", 81001.0}, {"razao_social", "Fornecedor Provas"}});
    insertRow("norva_mat.fornecedor", {{"codigo_fornecedor", 81002.0}, {"razao_social", "Fornecedor Dois"}});
}

struct Receivable {
    double key;
    FixtureValue origin = "F";
    Day issued = kMid;
    FixtureValue settled = nullptr;
    const char *account = "8.1.01";
    double customer = 81001;
    double kind = 81001;
    double company = 81;
    double value = 100;
};

void receivable(const Receivable &r) {
    insertRow("norva_fin.titulo_receber",
              {{"sequencial_titulo_receber", r.key}, {"codigo_empresa", r.company}, {"origem", r.origin},
               {"id_especie_cobranca", r.kind}, {"codigo_empenho", r.account}, {"numero_titulo", "PR"},
               {"codigo_cliente", r.customer}, {"data_emissao", r.issued}, {"data_vencimento", r.issued.plus(30)},
               {"valor", r.value}, {"data_baixa", r.settled}, {"data_criacao", r.issued}, {"usuario_criacao", "PROVAS"}});
}

void receipt(double id, double title, Day date, double value, FixtureValue movement = nullptr) {
    insertRow("norva_fin.recebimento_titulo",
              {{"id_recebimento_titulo", id}, {"sequencial_titulo_receber", title},
               {"sequencial_movimento_bancario", movement}, {"data", date}, {"valor_recebido", value},
               {"valor_juros", 0.0}, {"valor_desconto", 0.0}, {"valor_liquido", value}});
}

// Tabs 1 and 2: origin, period ends, company, customer, collection kind or
// account, settlement against the base date.
void receivables() {
    receivable({.key = 81101, .issued = kJuneFirst});
    receivable({.key = 81102, .issued = kJuneLast});
    receivable({.key = 81103, .issued = kMayLast});
    receivable({.key = 81104, .issued = kJulyFirst});
    receivable({.key = 81105, .settled = B});
    receivable({.key = 81106, .settled = B.plus(1)});
    receipt(81101, 81106, B, 40);
    receipt(81102, 81106, B.plus(1), 60);
    receivable({.key = 81107, .settled = B.plus(-1)});
    receivable({.key = 81108, .origin = "D"});
    receivable({.key = 81109, .customer = kMissing});
    receivable({.key = 81110, .kind = kMissing});
    receivable({.key = 81111, .company = 82});
    receivable({.key = 81112, .origin = nullptr});

    receivable({.key = 81201, .origin = "D", .issued = kJuneFirst});
    receivable({.key = 81202, .origin = "D", .issued = kJuneLast, .settled = B.plus(1), .account = "8.1.02"});
    receipt(81201, 81202, B, 30);
    receivable({.key = 81203, .origin = "D", .issued = kMayLast});
    receivable({.key = 81204, .origin = "D", .issued = kJulyFirst});
    receivable({.key = 81205, .origin = "D", .settled = B});
    receivable({.key = 81206, .origin = "D", .account = "8.1.99"});
    receivable({.key = 81207, .origin = "D", .customer = kMissing});
    receivable({.key = 81208, .origin = "D", .company = 82});
}

struct Bulletin {
    double id;
    Day date = kMid;
    const char *operation = "I";
    FixtureValue order = nullptr;
    FixtureValue entryInvoice = nullptr;
    double customer = 81001;
    double company = 81;
    FixtureValue additional = nullptr;
    FixtureValue discount = nullptr;
};

void bulletin(const Bulletin &b) {
    insertRow("norva_ven.boletim_ocorrencia_dev",
              {{"id_boletim_ocorrencia_dev", b.id}, {"codigo_empresa", b.company}, {"codigo_cliente", b.customer},
               {"data", b.date}, {"operacao", b.operation}, {"sequencial_pedido", b.order},
               {"sequencial_nota_entrada", b.entryInvoice}, {"valor_adicional", b.additional},
               {"valor_desconto", b.discount}});
}

void item(double id, double bulletinId, double product = 81001, FixtureValue unit = "KG", double quantity = 5,
          double weight = 2, double unitValue = 10) {
    insertRow("norva_ven.boletim_ocorrencia_dev_item",
              {{"id_boletim_ocorrencia_dev_item", id}, {"id_boletim_ocorrencia_dev", bulletinId},
               {"sequencial_produto", product}, {"codigo_unidade_medida", unit}, {"quantidade", quantity},
               {"peso", weight}, {"valor_unitario", unitValue}});
}

// Tab 3. A plain item is 2 kg at 10: 20.
void salesReturns() {
    insertRow("norva_ven.produto", {{"sequencial_produto", 81001.0}, {"descricao", "Por peso"}, {"codigo_unidade_medida", "KG"}});
    insertRow("norva_ven.produto", {{"sequencial_produto", 81002.0}, {"descricao", "Por unidade"}, {"codigo_unidade_medida", "UN"}});
    insertRow("norva_ven.pedido", {{"sequencial_pedido", 81301.0}, {"codigo_empresa", 81.0}, {"data_faturamento", Day{2002, 5, 2}}});
    insertRow("norva_ven.pedido", {{"sequencial_pedido", 81302.0}, {"codigo_empresa", 81.0}, {"data_faturamento", Day{2002, 5, 3}}});
    for (double invoice : {81301.0, 81302.0})
        insertRow("norva_mat.nota_entrada", {{"sequencial_nota_entrada", invoice}, {"codigo_empresa", 81.0},
                                              {"nota_entrada", invoice - 76000}, {"serie", "1"},
                                              {"data_entrada", Day{2002, 6, 2}}, {"valor_total", 26.0}});
    // ICMS-ST 3 and accessory expenses 2 on invoice 81301; 150 on the other.
    insertRow("norva_mat.item_entrada", {{"sequencial_item_entrada", 81301.0}, {"sequencial_nota_entrada", 81301.0}, {"valor_icms_st", 3.0}});
    insertRow("norva_mat.item_entrada", {{"sequencial_item_entrada", 81302.0}, {"sequencial_nota_entrada", 81301.0}, {"despesas_acessorias", 2.0}});
    insertRow("norva_mat.item_entrada", {{"sequencial_item_entrada", 81303.0}, {"sequencial_nota_entrada", 81302.0},
                                          {"valor_icms_st", 100.0}, {"despesas_acessorias", 50.0}});

    bulletin({.id = 81301, .date = kJuneFirst, .order = 81301.0, .entryInvoice = 81301.0, .additional = 1.0});
    item(81301, 81301);
    bulletin({.id = 81302, .date = kJuneLast, .operation = "P"});
    item(81302, 81302, 81002, "UN", 3, 7, 10);     // by quantity: 30
    item(81303, 81302, 81001, nullptr, 4, 1, 5);   // no unit, by weight: 5
    bulletin({.id = 81303, .date = kMayLast});
    item(81304, 81303);
    bulletin({.id = 81304, .date = kJulyFirst});
    item(81305, 81304);
    bulletin({.id = 81305, .discount = 20.0});     // balance 0
    item(81306, 81305);
    bulletin({.id = 81306, .discount = 19.99});    // balance 0.01
    item(81307, 81306);
    bulletin({.id = 81307, .discount = 25.0});     // balance -5
    item(81308, 81307);
    bulletin({.id = 81308, .additional = 50.0});   // no items
    bulletin({.id = 81309});
    item(81309, 81309, kMissing);
    bulletin({.id = 81310, .customer = kMissing});
    item(81310, 81310);
    bulletin({.id = 81311, .company = 82});
    item(81311, 81311);
    bulletin({.id = 81320, .company = 83});
    item(81320, 81320);
}

void payable(double key, Day issued = kMid, FixtureValue settled = nullptr, double supplier = 81001, double company = 81) {
    insertRow("norva_fin.titulo_pagar",
              {{"sequencial_titulo_pagar", key}, {"codigo_empresa", company}, {"origem", "C"}, {"numero_titulo", "PP"},
               {"codigo_fornecedor", supplier}, {"data_emissao", issued}, {"data_vencimento", issued.plus(30)},
               {"valor", 100.0}, {"data_baixa", settled}, {"data_criacao", issued}, {"usuario_criacao", "PROVAS"}});
}

void apportionment(double id, double title, const char *account, double value) {
    insertRow("norva_fin.custo_titulo_pagar", {{"id_custo_titulo_pagar", id}, {"sequencial_titulo_pagar", title},
                                               {"codigo_empenho", account}, {"valor", value}});
}

void payment(double id, double title, Day date, double value) {
    insertRow("norva_fin.pagamento_titulo", {{"id_pagamento_titulo", id}, {"sequencial_titulo_pagar", title},
                                             {"data", date}, {"valor_pago", value}, {"valor_liquido", value}});
}

// Tab 4: every title is worth 100.
void payables() {
    payable(81401, kJuneFirst);
    apportionment(81401, 81401, "8.1.01", 60);
    apportionment(81402, 81401, "8.1.02", 40);
    payment(81401, 81401, B.plus(-5), 50);
    payable(81402, kJuneLast);
    payable(81403);
    apportionment(81403, 81403, "8.1.99", 10);
    payable(81404);
    apportionment(81404, 81404, "8.1.03", 100);
    payable(81405, kMayLast);
    payable(81406, kJulyFirst);
    payable(81407, kMid, B);
    payable(81408, kMid, B.plus(1));
    payment(81408, 81408, B, 25);
    payment(81409, 81408, B.plus(1), 75);
    payable(81409, kMid, nullptr, kMissing);
    payable(81410, kMid, nullptr, 81001, 82);
}

struct PurchaseReturn {
    double key;
    Day issued = kMid;
    FixtureValue status = "I";
    double supplier = 81001;
    const char *treatment = "R";
    FixtureValue reason = 81001.0;
    double company = 81;
    double outgoingInvoice = 0;  // 0: the key
    FixtureValue total = 250.0;
};

void purchaseReturn(const PurchaseReturn &p) {
    const double invoice = p.outgoingInvoice ? p.outgoingInvoice : p.key;
    if (!p.outgoingInvoice)
        insertRow("norva_mat.nota_saida", {{"sequencial_nota_saida", p.key}, {"codigo_empresa", p.company},
                                            {"numero_nota_saida", p.key}, {"serie", "1"}, {"data_emissao", p.issued},
                                            {"valor_total", p.total}, {"situacao", p.status}});
    insertRow("norva_mat.nota_devolucao",
              {{"sequencial_nota_devolucao", p.key}, {"sequencial_nota_saida", invoice}, {"numero_nota_saida", p.key},
               {"serie", "1"}, {"data_emissao", p.issued}, {"codigo_fornecedor", p.supplier},
               {"codigo_motivo_devolucao_compra", p.reason}, {"devolucao_financeira_default", p.treatment}});
}

void related(double id, double title, double invoice) {
    insertRow("norva_fin.relacionamento_titulo_receber",
              {{"id_relacionamento_titulo", id}, {"sequencial_titulo_receber", title}, {"sequencial_nota_saida", invoice}});
}

// Tab 5. Refund titles of company 89, issued long before: open 70, 40 and 10 at the base date.
void purchaseReturns() {
    insertRow("norva_mat.motivo_devolucao_compra", {{"codigo_motivo_devolucao_compra", 81001.0}, {"descricao", "Avaria"}});
    receivable({.key = 81551, .issued = {2000, 1, 5}, .company = 89});
    receipt(81551, 81551, B, 30);
    receipt(81552, 81551, B.plus(1), 20);
    receivable({.key = 81552, .issued = {2000, 1, 5}, .company = 89, .value = 40});
    receivable({.key = 81553, .issued = {2000, 1, 5}, .company = 89, .value = 10});

    purchaseReturn({.key = 81501, .issued = kJuneFirst});
    related(81501, 81551, 81501);
    purchaseReturn({.key = 81502, .issued = kJuneLast, .reason = nullptr});
    purchaseReturn({.key = 81503});
    related(81503, kMissing, 81503);
    purchaseReturn({.key = 81504});
    related(81504, 81552, 81504);
    related(81505, 81553, 81504);
    purchaseReturn({.key = 81505, .issued = kMayLast});
    purchaseReturn({.key = 81506, .issued = kJulyFirst});
    purchaseReturn({.key = 81507, .status = "C"});
    purchaseReturn({.key = 81508, .total = nullptr});
    purchaseReturn({.key = 81509, .supplier = kMissing});
    purchaseReturn({.key = 81510, .treatment = "X"});
    purchaseReturn({.key = 81511, .company = 82});
    purchaseReturn({.key = 81512, .company = 83});
    purchaseReturn({.key = 81513, .outgoingInvoice = kMissing});
}

constexpr double kAccount81 = 81601, kAccount82 = 81602, kAccountWithoutAgency = 81603, kAccount83 = 81604;

void bankAccounts() {
    insertRow("norva_fin.agencia", {{"sequencial_agencia", 81601.0}, {"codigo_banco", 816.0}, {"numero_agencia", "1"}});
    insertRow("norva_fin.agencia", {{"sequencial_agencia", 81602.0}, {"codigo_banco", 817.0}, {"numero_agencia", "2"}});
    struct Account {
        double key, agency, company;
        const char *number;
    };
    for (const Account &a : {Account{kAccount81, 81601, 81, "81-1"}, Account{kAccount82, 81601, 82, "82-1"},
                             Account{kAccountWithoutAgency, kMissing, 81, "81-3"}, Account{kAccount83, 81601, 83, "83-1"},
                             Account{81605, 81601, 81, "81-5"}})
        insertRow("norva_fin.conta_corrente", {{"sequencial_conta_corrente", a.key}, {"sequencial_agencia", a.agency},
                                               {"codigo_empresa", a.company}, {"numero_conta", a.number}, {"nome", a.number}});
}

void movement(double key, double account, Day date, double value) {
    insertRow("norva_fin.movimento_bancario", {{"sequencial_movimento_bancario", key}, {"sequencial_conta_corrente", account},
                                               {"data", date}, {"tipo", "C"}, {"documento", "DOC"}, {"valor", value}});
}

struct Credit {
    double id;
    const char *type = "I";
    double value = 100;
    Day moved = kMid;
    double account = kAccount81;
    FixtureValue identified = nullptr;
    FixtureValue reversedBy = nullptr;
    FixtureValue returned = nullptr;
    double customer = 81001;
};

void credit(const Credit &c) {
    movement(c.id, c.account, c.moved, c.value);
    insertRow("norva_fin.credito_indefinido",
              {{"id_credito_indefinido", c.id}, {"sequencial_movimento_bancario", c.id}, {"tipo", c.type},
               {"codigo_cliente", c.customer}, {"valor", c.value}, {"data_identificacao", c.identified},
               {"usuario_estorno", c.reversedBy}, {"data_devolucao", c.returned}});
}

constexpr double kReceiptsTitle = 81799;  // company 89, holds the credits' receipts

// A receipt tied to the credit through credito_identificado (tab 7's link).
void identifiedBy(double creditId, double receiptId, Day date, double value) {
    receipt(receiptId, kReceiptsTitle, date, value);
    insertRow("norva_fin.credito_identificado", {{"id_credito_identificado", receiptId}, {"id_credito_indefinido", creditId},
                                                 {"id_recebimento_titulo", receiptId}});
}

// A receipt on the credit's own bank movement (tab 6's link).
void receivedOnMovement(double creditId, double receiptId, Day date, double value) {
    receipt(receiptId, kReceiptsTitle, date, value, creditId);
}

void cheque(double id, double creditId, Day date, double value) {
    insertRow("norva_fin.movimento_cheque_pre", {{"id_movimento_cheque_pre", id}, {"sequencial_movimento_bancario", creditId},
                                                 {"data", date}, {"valor_liquido", value}});
}

// A return of the credit; its bank movement carries the date and the amount.
void returnedBy(double id, double creditId, Day date, double value) {
    movement(id, kAccount81, date, value);
    insertRow("norva_fin.credito_identificado_devolucao",
              {{"id_credito_identificado_devolucao", id}, {"id_credito_indefinido", creditId}, {"sequencial_movimento_bancario", id}});
}

// Tab 6: customer advances (type A).
void advances() {
    credit({.id = 81601, .type = "A", .moved = kJuneFirst});
    credit({.id = 81602, .type = "A", .moved = B});
    cheque(81602, 81602, B.plus(5), 30);  // counted: its movement is on the base date
    credit({.id = 81603, .type = "A", .moved = B.plus(1)});
    credit({.id = 81604, .type = "A"});
    receivedOnMovement(81604, 81601, B, 40);
    receivedOnMovement(81604, 81602, B.plus(1), 25);
    credit({.id = 81605, .type = "A"});
    returnedBy(82605, 81605, B, 15);
    returnedBy(82606, 81605, B.plus(1), 7);
    credit({.id = 81606, .type = "A", .reversedBy = "ESTORNO"});
    credit({.id = 81607, .type = "A", .identified = B});
    credit({.id = 81608, .type = "A", .identified = B.plus(1)});
    credit({.id = 81609, .type = "A", .identified = B.plus(1), .reversedBy = "ESTORNO"});
    credit({.id = 81610, .type = "A", .identified = B.plus(-1)});
    credit({.id = 81611, .type = "A", .customer = kMissing});
    credit({.id = 81612, .type = "A", .account = kAccountWithoutAgency});
    credit({.id = 81613, .type = "A", .account = kAccount82});
    credit({.id = 81614, .type = "A", .account = kAccount83});
    credit({.id = 81615, .type = "I"});
    credit({.id = 81616, .type = "A", .moved = kMayLast});
    credit({.id = 81617, .type = "A", .moved = kJulyFirst});
}

// Tab 7: unidentified credits (types I and V), worth 100 unless told.
void unidentifiedCredits() {
    receivable({.key = kReceiptsTitle, .issued = {2000, 1, 5}, .company = 89, .value = 100000});
    credit({.id = 81701});                       // Titulo: a receipt on the base date counts
    identifiedBy(81701, 81701, B, 30);
    credit({.id = 81702, .moved = kJuneFirst});  // Pendente alone: its receipt comes after the base date
    identifiedBy(81702, 81702, B.plus(1), 100);
    credit({.id = 81703, .moved = kJuneFirst});  // Titulo on the first day of the period
    identifiedBy(81703, 81703, B.plus(-5), 10);
    credit({.id = 81704, .moved = kJuneLast});   // Titulo without receipt alone: Pendente sees the movement's receipt
    receivedOnMovement(81704, 81704, B, 100);
    credit({.id = 81705, .moved = kJuneFirst});  // Cheque: on the base date counts, the day after not
    cheque(81705, 81705, B, 25);
    cheque(81706, 81705, B.plus(1), 10);
    credit({.id = 81706});  // no row at all: receipt after the base date, movement's receipt on it
    identifiedBy(81706, 81706, B.plus(1), 100);
    receivedOnMovement(81706, 81716, B, 40);
    credit({.id = 81707});  // identified in full: balance 0
    identifiedBy(81707, 81707, B.plus(-1), 60);
    identifiedBy(81707, 81717, B, 40);
    credit({.id = 81708});  // Pendente alone: its cheque comes after the base date
    identifiedBy(81708, 81708, B.plus(1), 100);
    cheque(81708, 81708, B.plus(1), 10);
    credit({.id = 81709});  // Pendente alone: its return comes after the base date
    identifiedBy(81709, 81709, B.plus(1), 100);
    returnedBy(82709, 81709, B.plus(1), 5);
    credit({.id = 81710, .moved = kJuneFirst});  // Devolucao: on the base date counts, the day after not
    returnedBy(82710, 81710, B, 40);
    returnedBy(82711, 81710, B.plus(1), 5);
    credit({.id = 81711});  // balance 0,01
    identifiedBy(81711, 81711, B, 99.99);
    credit({.id = 81712, .reversedBy = "ESTORNO"});
    credit({.id = 81713, .moved = kMayLast});  // out of the period, with a cheque and a return
    cheque(81713, 81713, B, 5);
    returnedBy(82713, 81713, B, 4);
    credit({.id = 81714, .moved = kJulyFirst});
    credit({.id = 81715, .account = kAccount82});
    cheque(81715, 81715, B, 5);
    returnedBy(82715, 81715, B, 3);
    credit({.id = 81716, .account = kAccountWithoutAgency});
    credit({.id = 81717, .type = "A"});  // an advance, with a cheque and a return
    cheque(81717, 81717, B, 5);
    returnedBy(82717, 81717, B, 4);
    credit({.id = 81718, .account = kMissing});
    credit({.id = 81720, .type = "V", .value = 90, .moved = kJuneFirst});  // Pendente Indevido: not returned
    credit({.id = 81721, .type = "V", .value = 70, .returned = B});  // returned in the period: balance 0
    credit({.id = 81724, .type = "V", .value = 60, .returned = Day{2002, 5, 25}});  // before the period and the base date
    credit({.id = 81726, .type = "V", .value = 30, .returned = kJuneLast});  // returned on the last day: balance 0
    credit({.id = 81730, .moved = kJuneLast});  // the branches on the last day of the period
    cheque(81730, 81730, B, 10);
    credit({.id = 81731, .moved = kJuneLast});
    returnedBy(82731, 81731, B, 10);
    credit({.id = 81732, .moved = kJuneLast});
    identifiedBy(81732, 81732, B.plus(1), 100);
    credit({.id = 81733, .type = "V", .value = 80, .moved = kJuneLast});
    credit({.id = 81734, .account = kAccount82});
    credit({.id = 81735, .type = "V", .value = 90, .account = kAccount82});
    credit({.id = 81736, .returned = Day{2002, 6, 15}});  // type I: a return date is no Devolucao Indevido
    credit({.id = 81737, .type = "V", .value = 40, .moved = kMayLast});
    credit({.id = 81738});  // received on its movement only after the base date
    identifiedBy(81738, 81738, B.plus(1), 100);
    receivedOnMovement(81738, 81748, B.plus(1), 40);
    // Returned after and on the first day of the period; base dates on both.
    credit({.id = 81790, .type = "V", .value = 50, .returned = Day{2002, 7, 5}});
    credit({.id = 81791, .type = "V", .value = 20, .returned = kJuneFirst});
}

}  // namespace

std::string conditionFixtureDatabase(const std::string &name) {
    const std::string path = copyOfDemoDatabase(name);
    FixtureSession session(path, kSearched);
    referenceData();
    receivables();
    salesReturns();
    payables();
    purchaseReturns();
    bankAccounts();
    advances();
    unidentifiedCredits();
    return path;
}

}  // namespace conferencia::testing
