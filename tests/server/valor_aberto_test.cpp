// The open value of receivable and payable titles at a base date.

#include <gtest/gtest.h>

#include "template_runner.h"

namespace conferencia::server::testing {
namespace {

struct TitleKind {
    const char *name;
    const char *function;
    const char *fixture;  // title 1 of 100.10 with receipts of 30.05 on 03-10 and 20 on 03-11; title 2 without any
};

// Both kinds hold the same amounts, so one table of expected values serves them. The first
// settlement has 5 of interest and a net value of 35.05, which tells the columns apart: only
// subtracting 30.05 from 100.10 gives the expected 70.05, while the net value would give 65.05.
const TitleKind kKinds[] = {
    {"Receber", "NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO",
     "INSERT INTO NORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR)"
     " VALUES (1, 1, 100.10), (2, 1, 80);"
     "INSERT INTO NORVA_FIN__RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA,"
     " VALOR_RECEBIDO, VALOR_JUROS, VALOR_LIQUIDO) VALUES"
     " (1, 1, '2024-03-10 00:00:00', 30.05, 5, 35.05), (2, 1, '2024-03-11 00:00:00', 20, 0, 20);"},
    {"Pagar", "NORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO",
     "INSERT INTO NORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR)"
     " VALUES (1, 1, 100.10), (2, 1, 80);"
     "INSERT INTO NORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA,"
     " VALOR_PAGO, VALOR_JUROS, VALOR_LIQUIDO) VALUES"
     " (1, 1, '2024-03-10 00:00:00', 30.05, 5, 35.05), (2, 1, '2024-03-11 00:00:00', 20, 0, 20);"},
};

struct BaseDateCase {
    const char *name;
    const char *title;
    // An SQL expression, not a plain value: the text is put into the template as it stands, so a
    // date carries its own quotes.
    const char *baseDate;
    std::optional<double> expected;
};

// Title 1 goes from 100.10 to 70.05 once the first settlement counts, and to 50.05 after the
// further 20. A missing title must give NULL, not zero.
const BaseDateCase kCases[] = {
    {"BeforeAnyPayment", "1", "'2024-03-09 00:00:00'", 100.10},
    {"PaymentOnTheBaseDateCountsTheDayAfterDoesNot", "1", "'2024-03-10 00:00:00'", 70.05},
    {"BothPaymentsCount", "1", "'2024-03-11 00:00:00'", 50.05},
    {"TitleWithoutPayments", "2", "'2024-03-11 00:00:00'", 80.0},
    {"UnknownTitleGivesNull", "999", "'2024-03-11 00:00:00'", std::nullopt},
    {"NullTitleGivesNull", "NULL", "'2024-03-11 00:00:00'", std::nullopt},
};

// GoogleTest finds this by argument-dependent lookup and shows the kind's name instead of the
// bytes of the struct.
void PrintTo(const TitleKind &kind, std::ostream *out) { *out << kind.name; }

class ValorAbertoTest : public ::testing::TestWithParam<TitleKind> {};

TEST_P(ValorAbertoTest, CountsWhatWasSettledOnOrBeforeTheBaseDate) {
    TestConnection conn;
    conn.exec(GetParam().fixture);
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        auto value = conn.callNumber(GetParam().function, {c.title, c.baseDate});
        // An assertion rather than an expectation, because the dereference below needs both sides
        // to hold a value.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (c.expected) {
            // Compares within a few units of the last place, as decimal amounts such as 100.10
            // have no exact binary form.
            EXPECT_DOUBLE_EQ(*value, *c.expected);
        }
    }
}

TEST_P(ValorAbertoTest, ComparesDatesWithTheirTimeOfDay) {
    TestConnection conn;
    conn.exec(GetParam().fixture);
    // A payment at midnight of 03-10 is after 03-09 23:59:59, as Oracle compares DATE values.
    auto value = conn.callNumber(GetParam().function, {"1", "'2024-03-09 23:59:59'"});
    ASSERT_TRUE(value);
    EXPECT_DOUBLE_EQ(*value, 100.10);
}

// The name of each kind becomes the suffix of its test name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Titles, ValorAbertoTest, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::server::testing
