#include <gtest/gtest.h>

#include "reconciliation/column_choice.h"
#include "reconciliation/table_file.h"

using namespace conferencia::reconciliation;

namespace {

TEST(ColumnChoice, TextRoundTripsEveryLayout) {
    ColumnChoice signedChoice;
    signedChoice.headerRow = 3;
    signedChoice.accountColumn = 2;
    signedChoice.descriptionColumn = 3;
    signedChoice.balanceColumn = 28;
    ColumnChoice debitCredit;
    debitCredit.layout = BalanceLayout::DebitCredit;
    debitCredit.headerRow = 0;
    debitCredit.debitColumn = 4;
    debitCredit.creditColumn = 5;
    debitCredit.balanceColumn = 0;
    ColumnChoice withMark;
    withMark.layout = BalanceLayout::WithMark;
    withMark.balanceColumn = 3;
    withMark.markColumn = 4;
    for (const ColumnChoice &choice : {signedChoice, debitCredit, withMark}) {
        const std::string text = columnChoiceText(choice);
        SCOPED_TRACE(text);
        std::string error;
        const auto back = parseColumnChoice(text, &error);
        ASSERT_TRUE(back.has_value()) << error;
        EXPECT_EQ(*back, choice);
    }
    EXPECT_EQ(columnChoiceText(signedChoice), "cabecalho=3;conta=B;descricao=C;saldo=AB");
}

TEST(ColumnChoice, ReadsNumbersAndLettersInAnyCase) {
    const auto choice = parseColumnChoice(" Conta = 1 ; SALDO=c ");
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->accountColumn, 1);
    EXPECT_EQ(choice->balanceColumn, 3);
    EXPECT_EQ(choice->headerRow, 1);
    EXPECT_EQ(choice->layout, BalanceLayout::Signed);
}

TEST(ColumnChoice, RefusesWithAReason) {
    const std::pair<const char *, const char *> cases[] = {
        {"saldo=B", "falta a coluna da conta"},
        {"conta=A", "indique saldo="},
        {"conta=A;saldo=B;debito=C;credito=D", "indique saldo="},
        {"conta=A;debito=C", "indique saldo="},
        {"conta=A;saldo=A", "a coluna A foi escolhida para conta e para saldo"},
        {"conta=A;saldo=B;cor=C", "\"cor\" não é"},
        {"conta=A;saldo=B;conta=C", "aparece duas vezes"},
        {"conta=A;saldo=?", "saldo deve ser uma coluna"},
        {"conta=0;saldo=B", "conta deve ser uma coluna"},
        {"conta=A;saldo=B;cabecalho=x", "cabecalho deve ser"},
        {"conta", "não é nome=coluna"},
    };
    for (const auto &[text, reason] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(parseColumnChoice(text, &error).has_value());
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(ColumnLetters, CountsLikeASpreadsheet) {
    EXPECT_EQ(columnLetters(1), "A");
    EXPECT_EQ(columnLetters(26), "Z");
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(703), "AAA");
}

}  // namespace

namespace {

TEST(GuessColumnChoice, ReadsTheHeaderTrialBalancesCarry) {
    struct Case {
        const char *csv;
        const char *expected;  // columnChoiceText, or "" for no guess
    } cases[] = {
        {"Conta;Descrição;Saldo\n1;x;2\n", "cabecalho=1;conta=A;descricao=B;saldo=C"},
        {"Balancete 2024\nCódigo;Classificação;Nome da Conta;Saldo Anterior;Débito;Crédito;Saldo Atual;D/C\n",
         "cabecalho=2;conta=B;descricao=C;saldo=G;natureza=H"},
        {"CONTA;DESCRICAO;DEBITO;CREDITO\n", "cabecalho=1;conta=A;descricao=B;debito=C;credito=D"},
        {"Descrição da conta;Conta;Saldo;Natureza\n", "cabecalho=1;conta=B;descricao=A;saldo=C;natureza=D"},
        {"a;b;c\n1;2;3\n", ""},
        {"Conta;Descrição\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.csv);
        const auto guess = guessColumnChoice(parseCsv(c.csv));
        EXPECT_EQ(guess ? columnChoiceText(*guess) : std::string(), c.expected);
    }
}

}  // namespace

namespace {

// One rule for the window and the batch export: the kept choice while the
// file's header still names its columns, else the header guessed anew.
TEST(DecideColumnChoice, KeepsTheChoiceWhileTheHeaderMatchesItAndGuessesAFileThatDiffers) {
    struct Case {
        const char *name;
        const char *csv;
        const char *kept;  // "" for none
        ColumnDecision::Source source;
        const char *expected;
        bool setAside;
    } cases[] = {
        {"same layout", "Conta;Descrição;Saldo\n1.1;Caixa;2\n", "cabecalho=1;conta=A;descricao=B;saldo=C",
         ColumnDecision::Source::Kept, "cabecalho=1;conta=A;descricao=B;saldo=C", false},
        // The user took the opening balance on purpose; the guess would take the final one.
        {"a deliberate column the header still names", "Conta;Nome;Saldo Anterior;Saldo Atual\n1.1;Caixa;1;2\n",
         "cabecalho=1;conta=A;descricao=B;saldo=C", ColumnDecision::Source::Kept,
         "cabecalho=1;conta=A;descricao=B;saldo=C", false},
        {"another layout: header on line 4, balance in F",
         "Empresa X\nBalancete\n\nClassificação;Nome;Saldo Anterior;Débito;Crédito;Saldo Atual\n1.1;Caixa;0;0;0;5\n",
         "cabecalho=1;conta=A;descricao=B;saldo=C", ColumnDecision::Source::Guessed,
         "cabecalho=4;conta=A;descricao=B;saldo=F", true},
        {"debit and credit kept, the file has them", "Conta;Débito;Crédito\n1.1;1;0\n", "cabecalho=1;conta=A;debito=B;credito=C",
         ColumnDecision::Source::Kept, "cabecalho=1;conta=A;debito=B;credito=C", false},
        {"the kept debit column is a balance now", "Conta;Saldo;Crédito\n1.1;1;0\n", "cabecalho=1;conta=A;debito=B;credito=C",
         ColumnDecision::Source::Guessed, "cabecalho=1;conta=A;saldo=B", true},
        {"a header that cannot be guessed keeps the kept choice", "a;b;c\n1.1;x;3\n", "cabecalho=1;conta=A;saldo=C",
         ColumnDecision::Source::Kept, "cabecalho=1;conta=A;saldo=C", false},
        {"kept without header, the file has one", "Conta;Saldo\n1.1;3\n", "cabecalho=0;conta=A;saldo=B",
         ColumnDecision::Source::Guessed, "cabecalho=1;conta=A;saldo=B", true},
        {"nothing kept: the guess", "Conta;Saldo\n1.1;3\n", "", ColumnDecision::Source::Guessed,
         "cabecalho=1;conta=A;saldo=B", false},
        {"nothing kept, nothing to guess: the default", "1.1;x;3\n", "", ColumnDecision::Source::Default,
         "cabecalho=1;conta=A;descricao=B;saldo=C", false},
    };
    const ColumnChoice fallback = *parseColumnChoice("cabecalho=1;conta=A;descricao=B;saldo=C");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ColumnChoice> kept = *c.kept ? parseColumnChoice(c.kept) : std::nullopt;
        const ColumnDecision d = decideColumnChoice(parseCsv(c.csv), kept, fallback);
        EXPECT_EQ(d.source, c.source);
        EXPECT_EQ(columnChoiceText(d.choice), c.expected);
        EXPECT_EQ(d.keptSetAside, c.setAside);
    }
}

}  // namespace
