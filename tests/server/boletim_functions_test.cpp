// The functions of NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.

#include <gtest/gtest.h>

#include "template_runner.h"

namespace conferencia::server::testing {
namespace {

const char *const kPackage = "NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.";

// Bulletin 1: items 10 kg x 2.50 (by weight), 3 CX x 4.00 (by quantity, its
// weight ignored) and 2 kg without unit x 1.25; additional 5, discount 3,
// refunds 4 + 6. Bulletin 2: nothing but a rate of 2 and one 7 UN x 3.00 item.
// Bulletin 3: no rate, no items, no values.
class BoletimFunctionsTest : public ::testing::Test {
protected:
    // Values that must not count are chosen to show up if they do: the KG item has quantity 99
    // beside weight 10, and the CX item weight 50 beside quantity 3. Bulletins 1 and 3 lack a rate
    // in two different ways, NULL and 0.
    void SetUp() override {
        conn.exec(
            "INSERT INTO NORVA_VEN__BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, TAXA_CAMBIO,"
            " VALOR_ADICIONAL, VALOR_DESCONTO) VALUES (1, 1, NULL, 5, 3), (2, 1, 2, NULL, NULL), (3, 1, 0, NULL, NULL);"
            "INSERT INTO NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
            " ID_BOLETIM_OCORRENCIA_DEV, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO, VALOR_UNITARIO) VALUES"
            " (1, 1, 'KG', 99, 10, 2.5), (2, 1, 'CX', 3, 50, 4), (3, 1, NULL, 1, 2, 1.25), (4, 2, 'UN', 7, 1, 3);"
            "INSERT INTO NORVA_VEN__BOLETIM_OCORRENCIA_DEV_RESSARC (ID_RESSARCIMENTO, ID_BOLETIM_OCORRENCIA_DEV, VALOR)"
            " VALUES (1, 1, 4), (2, 1, 6);");
    }

    // The arguments are SQL text, so a string brings its own quotes, as in "'D'". An empty
    // optional stands for NULL.
    std::optional<double> call(const std::string &function, std::vector<std::string> args) {
        return conn.callNumber(kPackage + function, args);
    }

    TestConnection conn;
};

// Kind 'D' converts by the rate, but bulletin 1 has NULL there, which counts as 1, so the items
// enter the sum unchanged.
TEST_F(BoletimFunctionsTest, SaldoCountsKgAndMissingUnitByWeightOthersByQuantity) {
    // 25 + 12 + 2.5 + 5 - 3 - 10
    EXPECT_EQ(call("VALOR_SALDO", {"1", "'D'"}), 31.5);
}

// The item is 7 x 3 = 21. Kind 'D' divides it by the rate 2 and gives 10.5, while 'O' leaves it at
// 21.
TEST_F(BoletimFunctionsTest, SaldoWithKindDConvertsItemsByTheRate) {
    EXPECT_EQ(call("VALOR_SALDO", {"2", "'D'"}), 10.5);
    EXPECT_EQ(call("VALOR_SALDO", {"2", "'O'"}), 21.0);
}

TEST_F(BoletimFunctionsTest, SimpleValues) {
    // NULL is not treated alike everywhere: a NULL additional value stays NULL, while a NULL
    // discount and absent refunds give 0. An unknown bulletin has a NULL discount but a rate of 1.
    // A rate of NULL or 0 also becomes 1, so a division by it changes nothing and does not meet
    // zero.
    struct Case {
        const char *function;
        const char *bulletin;
        std::optional<double> expected;
    } cases[] = {
        {"VALOR_ADICIONAL", "1", 5},        {"VALOR_ADICIONAL", "2", std::nullopt},
        {"VALOR_DESCONTO", "1", 3},         {"VALOR_DESCONTO", "2", 0},
        {"VALOR_RESSARCIMENTO", "1", 10},   {"VALOR_RESSARCIMENTO", "2", 0},
        {"VALOR_TAXA_CAMBIO_BO", "2", 2},   {"VALOR_TAXA_CAMBIO_BO", "1", 1},
        {"VALOR_TAXA_CAMBIO_BO", "3", 1},   {"VALOR_TAXA_CAMBIO_BO", "999", 1},
        {"VALOR_SALDO", "3", 0},            {"VALOR_DESCONTO", "999", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.function) + "(" + c.bulletin + ")");
        EXPECT_EQ(call(c.function, {c.bulletin, "'D'"}), c.expected);
    }
}

}  // namespace
}  // namespace conferencia::server::testing
