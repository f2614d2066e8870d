// The statements of the seven tabs on hand-made rows for their edge cases:
// base-date boundaries, period ends, origin D, outer joins left empty,
// company 0, the comment line of the advances, the six branches of the
// unidentified credits and the payables' apportionment (value 0 included).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "consultation/consultation_tabs.h"
#include "consultation_fixture.h"
#include "platform/db/query.h"

using namespace conferencia;
using namespace conferencia::testing;

namespace {

/// One result row as key field -> the values asked for.
using Rows = std::multimap<long long, std::map<std::string, std::optional<double>>>;

class StatementEdgeCases : public ::testing::Test {
protected:
    static void SetUpTestSuite() { path_ = new std::string(fixtureDatabase("statements.db")); }
    static void TearDownTestSuite() { delete path_; }

    void SetUp() override { session_ = std::make_unique<FixtureSession>(*path_); }
    void TearDown() override { session_.reset(); }

    /// Runs tab `k` (1-based) as the search run does and collects `fields` per row, keyed by `keyField`.
    Rows run(int k, const char *keyField, std::initializer_list<const char *> fields, double company = kFixtureCompany) {
        const auto &tab = consultation::consultationTabs()[k - 1];
        db::Query q("data_base");
        consultation::prepareTabQuery(q, tab);
        consultation::bindSearchInputs(q, tab, fixtureInputs(company));
        q.afterOpen = [&tab](db::Query &opened) { consultation::applyMoneyFormats(opened, tab); };
        q.open();
        Rows rows;
        for (q.first(); !q.eof(); q.next()) {
            std::map<std::string, std::optional<double>> values;
            for (const char *f : fields) {
                auto &field = q.fieldByName(f);
                values[f] = field.isNull() ? std::nullopt : std::optional<double>(field.asFloat());
            }
            auto &key = q.fieldByName(keyField);
            rows.emplace(key.isNull() ? -1 : key.asInteger(), std::move(values));
        }
        return rows;
    }

    static std::string *path_;
    std::unique_ptr<FixtureSession> session_;
};

std::string *StatementEdgeCases::path_ = nullptr;

bool has(const Rows &rows, long long key) { return rows.count(key) > 0; }

}  // namespace

TEST_F(StatementEdgeCases, ReceivablesFromBillingHonourPeriodEndsBaseDateAndOrigin) {
    const Rows rows = run(1, "SEQUENCIAL_TITULO_RECEBER", {"VALOR", "VALOR_ABERTO"});
    EXPECT_TRUE(has(rows, 7101)) << "issued on the first day of the period";
    EXPECT_FALSE(has(rows, 7102)) << "settled on the base date is not open";
    ASSERT_TRUE(has(rows, 7103)) << "settled the day after the base date is open";
    EXPECT_EQ(rows.find(7103)->second.at("VALOR_ABERTO"), 60.0) << "a receipt on the base date counts, the next day's not";
    EXPECT_FALSE(has(rows, 7104)) << "issued before the period";
    EXPECT_FALSE(has(rows, 7105)) << "issued after the period";
    EXPECT_FALSE(has(rows, 7106)) << "origin D belongs to tab 2";
    EXPECT_FALSE(has(rows, 7107)) << "no origin shows on neither tab";
    EXPECT_FALSE(has(rows, 7801)) << "another company";
}

TEST_F(StatementEdgeCases, OtherReceivablesHoldOnlyOriginDWithAnAccountOfTheChart) {
    const Rows rows = run(2, "SEQUENCIAL_TITULO_RECEBER", {"VALOR_ABERTO"});
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(has(rows, 7106));
    EXPECT_FALSE(has(rows, 7107)) << "no origin";
    EXPECT_FALSE(has(rows, 7108)) << "account missing from the chart";
}

TEST_F(StatementEdgeCases, PayablesSplitTheOpenValueByApportionmentAndSurviveATitleOfValueZero) {
    const Rows rows = run(4, "CHAVE", {"VALOR", "VALOR_PARCELA", "VALOR_RATEIO", "PERC"});
    ASSERT_EQ(rows.count(7401), 2u);
    std::multiset<double> parts;
    for (auto [it, end] = rows.equal_range(7401); it != end; ++it) {
        EXPECT_EQ(it->second.at("VALOR"), 50.0) << "the open value repeats on every line";
        parts.insert(*it->second.at("VALOR_PARCELA"));
    }
    EXPECT_EQ(parts, (std::multiset<double>{20.0, 30.0}));

    ASSERT_EQ(rows.count(7402), 1u) << "a title without lines gives one row";
    EXPECT_FALSE(rows.find(7402)->second.at("VALOR_PARCELA").has_value());
    EXPECT_FALSE(rows.find(7402)->second.at("VALOR_RATEIO").has_value());

    ASSERT_EQ(rows.count(7403), 1u) << "a title of value 0 does not stop the statement";
    EXPECT_FALSE(rows.find(7403)->second.at("PERC").has_value());
    EXPECT_FALSE(rows.find(7403)->second.at("VALOR_PARCELA").has_value());
    EXPECT_EQ(rows.find(7403)->second.at("VALOR_RATEIO"), 10.0);
}

TEST_F(StatementEdgeCases, PayablesLeaveAccountAndGroupEmptyForATitleWithoutLines) {
    const auto &tab = consultation::consultationTabs()[3];
    db::Query q("data_base");
    consultation::prepareTabQuery(q, tab);
    consultation::bindSearchInputs(q, tab, fixtureInputs());
    q.open();
    int seen = 0;
    for (q.first(); !q.eof(); q.next()) {
        if (q.fieldByName("CHAVE").asInteger() != 7402) continue;
        ++seen;
        EXPECT_TRUE(q.fieldByName("CONTA").isNull());
        EXPECT_TRUE(q.fieldByName("CODIGO_GRUPO_EMPENHO").isNull());
    }
    EXPECT_EQ(seen, 1);
}

TEST_F(StatementEdgeCases, SalesReturnsListBulletinsWithItemsAndABalance) {
    const Rows rows = run(3, "ID_BOLETIM_OCORRENCIA_DEV", {"VALOR_BO", "SALDO", "DESCONTO", "RESSARCIMENTO"});
    ASSERT_TRUE(has(rows, 7301));
    EXPECT_EQ(rows.find(7301)->second.at("VALOR_BO"), 20.0) << "KG item by weight: 2 x 10";
    EXPECT_EQ(rows.find(7301)->second.at("SALDO"), 20.0);
    EXPECT_FALSE(has(rows, 7302)) << "a bulletin without items";
}

TEST_F(StatementEdgeCases, PurchaseReturnWithoutRelatedTitleHasEmptyKeyAndRefundZero) {
    const Rows rows = run(5, "NUMERO_NOTA_SAIDA", {"CHAVE_TITULO", "RESSARCIMENTO_ABERTO", "VALOR_TOTAL_NOTA_SAIDA"});
    ASSERT_EQ(rows.count(7501), 1u);
    EXPECT_FALSE(rows.find(7501)->second.at("CHAVE_TITULO").has_value());
    EXPECT_EQ(rows.find(7501)->second.at("RESSARCIMENTO_ABERTO"), 0.0);
    EXPECT_EQ(rows.find(7501)->second.at("VALOR_TOTAL_NOTA_SAIDA"), 250.0);
    EXPECT_FALSE(has(rows, 7502)) << "company 78";
}

TEST_F(StatementEdgeCases, CustomerAdvancesAtTheBaseDate) {
    const Rows rows = run(6, "ID_CREDITO_INDEFINIDO", {"VALOR", "IDENTIFICADO", "SALDO"});
    ASSERT_TRUE(has(rows, 76001));
    EXPECT_EQ(rows.find(76001)->second.at("SALDO"), 100.0);
    EXPECT_FALSE(has(rows, 76004)) << "movement after the base date";
    ASSERT_TRUE(has(rows, 76005)) << "received in full but not marked identified";
    EXPECT_EQ(rows.find(76005)->second.at("SALDO"), 0.0);
    EXPECT_FALSE(has(rows, 76006)) << "reversed and not identified";
    EXPECT_TRUE(has(rows, 76007)) << "identified after the base date";
    EXPECT_FALSE(has(rows, 76008)) << "identified before the base date";
    EXPECT_FALSE(has(rows, 76002)) << "company 78";
}

TEST_F(StatementEdgeCases, CustomerAdvancesKeepTheConditionsAfterTheCommentLine) {
    // Line 42 is a line comment; were the lines joined without breaks, the
    // type test after it would be commented out and credits of type I would show.
    const Rows rows = run(6, "ID_CREDITO_INDEFINIDO", {"VALOR"});
    for (long long typeI : {76003LL, 77001LL, 77004LL, 78001LL}) EXPECT_FALSE(has(rows, typeI)) << typeI;
}

TEST_F(StatementEdgeCases, UnidentifiedCreditsThroughTheSixBranches) {
    const Rows rows = run(7, "ID_CREDITO_INDEFINIDO", {"VALOR", "IDENTIFICADO", "SALDO", "ESTORNADO"});
    struct Expected {
        long long id;
        const char *branch;
        std::optional<double> saldo;  // nullopt: not listed
    };
    const Expected cases[] = {
        {77001, "Titulo: 30 identified before the base date", 70},
        {77002, "Titulo after the base date, listed in full (Pendente)", 100},
        {77003, "fully identified before the base date", std::nullopt},
        {77004, "Cheque: 25", 75},
        {77005, "Devolucao: 40", 60},
        {76003, "Pendente: nothing identifies it", 80},
        {77006, "Pendente Indevido: type V not returned", 90},
        {77007, "Devolucao Indevido: returned in the period", std::nullopt},
        {77008, "type V returned after the period", 60},
        {77009, "reversed", std::nullopt},
        {78001, "company 78", std::nullopt},
    };
    for (const Expected &e : cases) {
        SCOPED_TRACE(e.branch);
        EXPECT_EQ(rows.count(e.id), e.saldo ? 1u : 0u);
        if (!e.saldo || !has(rows, e.id)) continue;
        const auto &row = rows.find(e.id)->second;
        EXPECT_EQ(row.at("SALDO"), e.saldo);
        EXPECT_EQ(*row.at("VALOR") - *row.at("IDENTIFICADO"), *e.saldo);
        EXPECT_EQ(row.at("ESTORNADO"), 0.0);
    }
}

TEST_F(StatementEdgeCases, CompanyZeroSelectsEveryCompanyOnlyWhereTheStatementDecodesIt) {
    struct Case {
        int tab;
        const char *key;
        long long of77, of78;  // a fixture row of each company
        bool everyCompany;
    };
    const Case cases[] = {
        {1, "SEQUENCIAL_TITULO_RECEBER", 7101, 7801, false},
        {2, "SEQUENCIAL_TITULO_RECEBER", 7106, 7106, false},
        {3, "ID_BOLETIM_OCORRENCIA_DEV", 7301, 7301, false},
        {4, "CHAVE", 7401, 7401, false},
        {5, "NUMERO_NOTA_SAIDA", 7501, 7502, true},
        {6, "ID_CREDITO_INDEFINIDO", 76001, 76002, true},
        {7, "ID_CREDITO_INDEFINIDO", 76003, 78001, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab));
        const Rows rows = run(c.tab, c.key, {}, 0);
        if (c.everyCompany) {
            EXPECT_TRUE(has(rows, c.of77));
            EXPECT_TRUE(has(rows, c.of78));
        } else {
            EXPECT_TRUE(rows.empty()) << "no company has the number 0";
        }
    }
}

TEST_F(StatementEdgeCases, AfterOpenSetsTheMoneyFormatOnTheListedFields) {
    for (const auto &tab : consultation::consultationTabs()) {
        SCOPED_TRACE(tab.caption);
        db::Query q("data_base");
        consultation::prepareTabQuery(q, tab);
        consultation::bindSearchInputs(q, tab, fixtureInputs());
        q.afterOpen = [&tab](db::Query &opened) { consultation::applyMoneyFormats(opened, tab); };
        q.open();
        for (const char *name : tab.moneyFields) EXPECT_EQ(q.fieldByName(name).displayFormat(), ",0.00") << name;
        for (const auto &column : tab.columns) EXPECT_NE(q.findField(column.field), nullptr) << column.field;
    }
}
