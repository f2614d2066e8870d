// The check of items open at the base date issued before the period, on
// hand-made rows of a company of its own (80), March 2001, base 20/03/2001;
// and the refunds of purchase returns met with their titles, through the
// tabs' own statements.

#include <gtest/gtest.h>

#include "consultation/earlier_items_check.h"
#include "consultation_fixture.h"
#include "platform/db/query.h"
#include "reconciliation/summary.h"

using namespace conferencia;
using namespace conferencia::testing;

namespace {

constexpr double kCompany = 80;
const Day B = kBaseDate;

void title(double key, const char *origin, Day issued, FixtureValue settled, double value) {
    insertRow("norva_fin.titulo_receber",
              {{"sequencial_titulo_receber", key}, {"codigo_empresa", kCompany}, {"origem", origin},
               {"id_especie_cobranca", 901.0}, {"codigo_empenho", "9.9.01"}, {"numero_titulo", "EA"},
               {"codigo_cliente", 9001.0}, {"data_emissao", issued}, {"data_vencimento", issued.plus(30)},
               {"valor", value}, {"data_baixa", settled}, {"data_criacao", issued}, {"usuario_criacao", "FIXTURE"}});
}

void received(double id, double key, Day date, double value) {
    insertRow("norva_fin.recebimento_titulo",
              {{"id_recebimento_titulo", id}, {"sequencial_titulo_receber", key}, {"data", date},
               {"valor_recebido", value}, {"valor_juros", 0.0}, {"valor_desconto", 0.0}, {"valor_liquido", value}});
}

// A purchase return issued on `issued` whose refund is title `refund`.
void purchaseReturn(double key, Day issued, double refund) {
    insertRow("norva_mat.nota_saida", {{"sequencial_nota_saida", key}, {"codigo_empresa", kCompany},
                                        {"numero_nota_saida", key}, {"serie", "1"}, {"data_emissao", issued},
                                        {"valor_total", 100.0}, {"situacao", "I"}});
    insertRow("norva_mat.nota_devolucao",
              {{"sequencial_nota_devolucao", key}, {"sequencial_nota_saida", key}, {"numero_nota_saida", key},
               {"serie", "1"}, {"data_emissao", issued}, {"codigo_fornecedor", 9101.0},
               {"devolucao_financeira_default", "R"}});
    insertRow("norva_fin.relacionamento_titulo_receber",
              {{"id_relacionamento_titulo", key}, {"sequencial_titulo_receber", refund}, {"sequencial_nota_saida", key}});
}

void insertCompanyRows() {
    insertRow("norva_fis.empresa", {{"codigo_empresa", kCompany}, {"razao_social", "Fixture Oitenta"}});
    // Receivables before the period: two open at the base date, one settled before it.
    title(8101, "F", {2001, 1, 15}, nullptr, 200);
    title(8102, "F", {2001, 2, 10}, Day{2001, 3, 10}, 300);
    title(8103, "F", {2000, 12, 1}, B.plus(5), 150);   // settled after the base date: open then
    title(8104, "F", {2001, 3, 2}, nullptr, 100);      // within the period: on the list
    // A payable before the period, apportioned 60/40: one title.
    insertRow("norva_fin.titulo_pagar",
              {{"sequencial_titulo_pagar", 8401.0}, {"codigo_empresa", kCompany}, {"origem", "C"}, {"numero_titulo", "PA"},
               {"codigo_fornecedor", 9101.0}, {"data_emissao", Day{2001, 2, 1}}, {"data_vencimento", Day{2001, 3, 1}},
               {"valor", 100.0}, {"data_criacao", Day{2001, 2, 1}}, {"usuario_criacao", "FIXTURE"}});
    insertRow("norva_fin.custo_titulo_pagar", {{"id_custo_titulo_pagar", 8401.0}, {"sequencial_titulo_pagar", 8401.0},
                                               {"codigo_empenho", "9.9.01"}, {"valor", 60.0}});
    insertRow("norva_fin.custo_titulo_pagar", {{"id_custo_titulo_pagar", 8402.0}, {"sequencial_titulo_pagar", 8401.0},
                                               {"codigo_empenho", "9.9.02"}, {"valor", 40.0}});
    // Returns before the period: one refunded by a title before the period
    // too (the title counts, on its list), one by a title issued after the period.
    title(8105, "R", {2001, 2, 5}, nullptr, 120);
    purchaseReturn(8501, {2001, 2, 5}, 8105);
    title(8106, "R", {2001, 4, 2}, nullptr, 30);
    purchaseReturn(8502, {2001, 2, 6}, 8106);
    // Returns within the period, refunds open, partly received and settled.
    title(8201, "R", {2001, 3, 5}, nullptr, 100);
    purchaseReturn(8601, {2001, 3, 5}, 8201);
    title(8202, "R", {2001, 3, 6}, nullptr, 100);
    received(8202, 8202, {2001, 3, 12}, 40);
    purchaseReturn(8602, {2001, 3, 6}, 8202);
    title(8203, "R", {2001, 3, 7}, Day{2001, 3, 15}, 100);
    received(8203, 8203, {2001, 3, 15}, 100);
    purchaseReturn(8603, {2001, 3, 7}, 8203);
    // An unidentified credit whose movement is before the period.
    insertRow("norva_fin.conta_corrente", {{"sequencial_conta_corrente", 9680.0}, {"sequencial_agencia", 9601.0},
                                           {"codigo_empresa", kCompany}, {"numero_conta", "80-0"}, {"nome", "C80"}});
    insertRow("norva_fin.movimento_bancario", {{"sequencial_movimento_bancario", 88001.0}, {"sequencial_conta_corrente", 9680.0},
                                               {"data", Day{2001, 2, 20}}, {"tipo", "C"}, {"documento", "DOC"}, {"valor", 80.0}});
    insertRow("norva_fin.credito_indefinido",
              {{"id_credito_indefinido", 88001.0}, {"sequencial_movimento_bancario", 88001.0}, {"tipo", "I"},
               {"codigo_cliente", 9001.0}, {"valor", 80.0}});
}

class EarlierItems : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        path_ = new std::string(fixtureDatabase("earlier_items.db"));
        FixtureSession session(*path_, kCompany);
        insertCompanyRows();
    }
    static void TearDownTestSuite() { delete path_; }
    void SetUp() override { session_ = std::make_unique<FixtureSession>(*path_, kCompany); }
    void TearDown() override { session_.reset(); }

    static std::string *path_;
    std::unique_ptr<FixtureSession> session_;
};

std::string *EarlierItems::path_ = nullptr;

TEST_F(EarlierItems, CountsWhatIsOpenAtTheBaseDateAndIssuedBeforeThePeriod) {
    const reconciliation::EarlierItems items = consultation::findEarlierItems(fixtureInputs(kCompany), "data_base");
    ASSERT_TRUE(items.checked);
    // Titles 8101 (200), 8103 (150) and the refund title 8105 (120); 8102 was settled.
    EXPECT_EQ(items.lists[0].count, 3);
    EXPECT_EQ(items.lists[0].value, 47000);
    EXPECT_EQ(items.lists[0].firstDate, (Day{2000, 12, 1}.value()));
    EXPECT_EQ(items.lists[1].count, 0);
    EXPECT_EQ(items.lists[2].count, 0);
    // Title 8401 once, for its two lines.
    EXPECT_EQ(items.lists[3].count, 1);
    EXPECT_EQ(items.lists[3].value, 10000);
    // Return 8502 (its title after the period); 8501's title is counted on list 1.
    EXPECT_EQ(items.lists[4].count, 1);
    EXPECT_EQ(items.lists[4].value, 3000);
    EXPECT_EQ(items.lists[4].firstDate, (Day{2001, 2, 6}.value()));
    EXPECT_EQ(items.lists[5].count, 0);
    EXPECT_EQ(items.lists[6].count, 1);
    EXPECT_EQ(items.lists[6].value, 8000);
    EXPECT_EQ(items.count(), 6);
    EXPECT_EQ(items.firstDate(), (Day{2000, 12, 1}.value()));

    const std::string warning = reconciliation::earlierItemsWarning(items, kPeriodStart.value());
    EXPECT_EQ(warning,
              "Atenção: 6 itens abertos na data base foram emitidos antes de 01/03/2001, o início do período, e ficam "
              "fora das listas e do resumo: 3 itens de Títulos a Receber (Faturamento) (470,00); 1 item de Títulos a "
              "Pagar (Geral) (100,00); 1 item de Devolução Compras (30,00); 1 item de Créditos Indefinidos (80,00), "
              "680,00 ao todo. O balancete tem todos os itens em aberto: as diferenças que vêm disso não são erros. "
              "Use um período a partir de 01/12/2000.");
}

TEST_F(EarlierItems, APeriodFromTheDayToldLeavesNothingOut) {
    consultation::SearchInputs inputs = fixtureInputs(kCompany);
    inputs.dataInicial = Day{2000, 12, 1}.value();
    const reconciliation::EarlierItems items = consultation::findEarlierItems(inputs, "data_base");
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(reconciliation::earlierItemsWarning(items, inputs.dataInicial), "");
}

TEST_F(EarlierItems, EveryCheckKeepsItsListsConditionsButThePeriod) {
    // Each list's statement turned into its check: the period line is gone,
    // the open-at-the-base-date lines stay.
    for (int list = 1; list <= consultation::kTabCount; ++list) {
        std::string text;
        for (const std::string &line : consultation::earlierItemsStatement(list))
            for (char c : line) text += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        EXPECT_EQ(text.find("between :data_inicial and :data_final"), std::string::npos) << list;
        EXPECT_NE(text.find(":codigo_empresa"), std::string::npos) << list;
        if (list != 3) EXPECT_NE(text.find(":data_base"), std::string::npos) << list;
    }
}

// Refund titles open, partly received and settled, through the tabs' statements.
TEST_F(EarlierItems, ARefundCountsOnceOnTheTitlesAccount) {
    const auto &tabs = consultation::consultationTabs();
    std::array<std::unique_ptr<db::Query>, consultation::kTabCount> queries;
    std::array<const db::RowSet *, reconciliation::kListCount> rows{};
    for (int k = 0; k < consultation::kTabCount; ++k) {
        queries[k] = std::make_unique<db::Query>("data_base");
        consultation::prepareTabQuery(*queries[k], tabs[k]);
        consultation::bindSearchInputs(*queries[k], tabs[k], fixtureInputs(kCompany));
        queries[k]->open();
        rows[k] = &queries[k]->rows();
    }
    reconciliation::AccountAssignments assignments;
    assignments.assign(5, "9.9.05");
    const reconciliation::Summary s = reconciliation::buildSummary(rows, assignments, nullptr, kBaseDate.value());
    // List 1: 8104 (100), 8201 open (100), 8202 partly received (60); 8203 is settled.
    EXPECT_EQ(s.listTotals[0], 26000);
    // List 5 shows 100, 60 and 0 for the three refunds: all on list 1 already.
    EXPECT_EQ(s.listTotals[4], 0);
    EXPECT_EQ(s.refundsOnTitleLists, 2);
    EXPECT_EQ(s.refundsOnTitleListsValue, 16000);
    reconciliation::Cents onTitleAccount = -1, onRefundAccount = -1;
    for (const auto &row : s.rows) {
        if (row.normalizedAccount == "9901") onTitleAccount = row.listValues[0] + row.listValues[4];
        if (row.normalizedAccount == "9905") onRefundAccount = row.financeTotal;
    }
    EXPECT_EQ(onTitleAccount, 26000);
    EXPECT_EQ(onRefundAccount, 0);
}

}  // namespace
