// Every statement of the consultation runs on the demo database as the
// window sends it, binds by name at every place and returns typed rows.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "consultation/consultation_statements.h"
#include "data/datamodule_library.h"
#include "demo_fixture.h"
#include "platform/db/query.h"

using namespace conferencia;

namespace {

struct StatementCase {
    const char *name;
    const std::vector<std::string> *lines;
    bool hasBaseDate;
    const char *moneyField;  // a field that must come back as a number
    const char *dateField;   // a field that must come back as a date
};

db::DateTime today() {
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day ymd{days};
    return db::toDateTime(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
}

void PrintTo(const StatementCase &c, std::ostream *out) { *out << c.name; }

// Runs the case's statement for company 1 over the last `days` days up to
// today, the base date.
void openForCompanyOne(db::Query &q, const StatementCase &c, int days) {
    q.setSql(*c.lines);
    q.bindFloat("codigo_empresa", 1);
    q.bindDate("data_inicial", today() - days);
    q.bindDate("data_final", today());
    if (c.hasBaseDate) q.bindDate("data_base", today());
    q.open();
}

class ConsultationStatements : public ::testing::TestWithParam<StatementCase> {};

}  // namespace

TEST_P(ConsultationStatements, RunOnTheDemoDatabaseWithRowsForTheDefaultCompanyAndPeriod) {
    const auto &f = conferencia::testing::demoFixture();
    data::TDataModule_Library module(f.settings, f.folder, [](const std::exception &) {});
    const StatementCase &c = GetParam();

    db::Query q("data_base");
    openForCompanyOne(q, c, 30);

    EXPECT_GT(q.recordCount(), 0u) << c.name;
    auto &money = q.fieldByName(c.moneyField);
    EXPECT_EQ(money.dataType(), db::FieldType::Float) << c.name << " " << c.moneyField;
    auto &date = q.fieldByName(c.dateField);
    EXPECT_EQ(date.dataType(), db::FieldType::DateTime) << c.name << " " << c.dateField;
    // Every date of the tab is a date, so the grid and the workbook show it as one.
    for (size_t k = 0; k < q.fieldCount(); ++k) {
        const db::Field &f = q.field(k);
        if (f.fieldName().starts_with("DATA")) EXPECT_EQ(f.dataType(), db::FieldType::DateTime) << c.name << " " << f.fieldName();
        else EXPECT_NE(f.dataType(), db::FieldType::DateTime) << c.name << " " << f.fieldName();
    }
}

// Money is whole cents: what a tab shows and sums has no fraction of a cent
// (a bulletin in a foreign currency included), over a year of the demo.
TEST_P(ConsultationStatements, EveryAmountOfAYearOfTheDemoIsInWholeCents) {
    const auto &f = conferencia::testing::demoFixture();
    data::TDataModule_Library module(f.settings, f.folder, [](const std::exception &) {});
    const StatementCase &c = GetParam();

    db::Query q("data_base");
    openForCompanyOne(q, c, 365);
    ASSERT_GT(q.recordCount(), 0u) << c.name;
    for (q.first(); !q.eof(); q.next()) {
        const double value = q.fieldByName(c.moneyField).asFloat();
        EXPECT_NEAR(value * 100, std::round(value * 100), 1e-6) << c.name << " " << c.moneyField << " " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, ConsultationStatements,
    ::testing::Values(StatementCase{"receivables from billing", &consultation::kTituloReceberFaturamento, true, "VALOR_ABERTO", "DATA_EMISSAO"},
                      StatementCase{"other receivables", &consultation::kTituloReceberDiversos, true, "VALOR_ABERTO", "DATA_CRIACAO"},
                      StatementCase{"sales returns", &consultation::kDevolucaoVendas, false, "VALOR_BO", "DATA_BO"},
                      StatementCase{"payables", &consultation::kTitulosPagarGeral, true, "VALOR_PARCELA", "DATA_VENCIMENTO"},
                      StatementCase{"purchase returns", &consultation::kDevolucaoCompras, true, "RESSARCIMENTO_ABERTO", "DATA_EMISSAO"},
                      StatementCase{"customer advances", &consultation::kAdiantamentoClientes, true, "SALDO", "DATA"},
                      StatementCase{"unidentified credits", &consultation::kCreditoIndefinido, true, "SALDO", "DATA"}),
    [](const auto &info) {
        std::string n = info.param.name;
        for (auto &ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(CompanyList, ComposedTextsInNameOrder) {
    const auto &f = conferencia::testing::demoFixture();
    data::TDataModule_Library module(f.settings, f.folder, [](const std::exception &) {});
    db::Query q("Data_Base");
    q.setSql(consultation::kEmpresa);
    q.open();
    ASSERT_GT(q.recordCount(), 1u);
    std::string previous;
    for (q.first(); !q.eof(); q.next()) {
        const std::string text = q.fieldByName("RAZAO_SOCIAL").asString();
        const std::string code = q.fieldByName("CODIGO_EMPRESA").asString();
        EXPECT_EQ(text.substr(0, 5), "(" + std::string(code.size() < 2 ? " 0" : " ") + code + ")") << text;
        EXPECT_LE(previous, text);
        previous = text;
    }
}
