#include <gtest/gtest.h>

#include "reconciliation/trial_balance.h"
#include "table_fixtures.h"

using namespace conferencia::reconciliation;

namespace {

// A row of texts from column A, as a CSV line gives it.
TableRow denseRow(int line, const std::vector<std::string> &texts, std::vector<int> uncalculated) {
    TableRow row;
    row.line = line;
    for (size_t i = 0; i < texts.size(); ++i) row.cells.push_back({static_cast<int>(i) + 1, texts[i]});
    row.uncalculated = std::move(uncalculated);
    return row;
}

// Rows and columns count from 1, so balance column 3 is "coluna C" in the problem texts. The
// layout keeps its default, which the cases here use as one signed figure per row; the two helpers
// below start from this choice and change the layout.
ColumnChoice signedChoice() {
    ColumnChoice c;
    c.headerRow = 1;
    c.accountColumn = 1;
    c.descriptionColumn = 2;
    c.balanceColumn = 3;
    return c;
}

// Debit in column 3, credit in column 4.
ColumnChoice debitCreditChoice() {
    // balanceColumn stays at 3, the same as the debit column. The layout decides what is read:
    // 100,00 and 30,50 must give 6950, not the 10000 of column 3 alone.
    ColumnChoice c = signedChoice();
    c.layout = BalanceLayout::DebitCredit;
    c.debitColumn = 3;
    c.creditColumn = 4;
    return c;
}

// Balance in column 3, its D/C mark in column 4.
ColumnChoice withMarkChoice() {
    ColumnChoice c = signedChoice();
    c.layout = BalanceLayout::WithMark;
    c.markColumn = 4;
    return c;
}

struct BalanceCase {
    const char *name;
    const char *csv;
    ColumnChoice choice;
    // In cents with debit positive: 1.234,56 is 123456 and (10,00) is -1000.
    Cents expected;
};

TEST(ReadTrialBalance, ReadsEveryBalanceLayout) {
    const ColumnChoice debitCredit = debitCreditChoice();
    const ColumnChoice withMark = withMarkChoice();
    const BalanceCase cases[] = {
        {"signed positive is debit", "c;d;s\n1.1;x;1.234,56\n", signedChoice(), 123456},
        {"signed negative is credit", "c;d;s\n1.1;x;-1.234,56\n", signedChoice(), -123456},
        {"parentheses are credit", "c;d;s\n1.1;x;(10,00)\n", signedChoice(), -1000},
        {"a C in the figure is credit", "c;d;s\n1.1;x;10,00 C\n", signedChoice(), -1000},
        {"a D in the figure is debit", "c;d;s\n1.1;x;10,00D\n", signedChoice(), 1000},
        // The mark gives the side, the figure its size.
        {"a C on a negative figure is credit", "c;d;s\n1.1;x;-10,00 C\n", signedChoice(), -1000},
        {"a C on parentheses is credit", "c;d;s\n1.1;x;(10,00)C\n", signedChoice(), -1000},
        {"a D on a negative figure is debit", "c;d;s\n1.1;x;-10,00 D\n", signedChoice(), 1000},
        {"mark column credit on a negative figure", "c;d;s;n\n1.1;x;-10,00;C\n", withMark, -1000},
        {"mark column debit on a negative figure", "c;d;s;n\n1.1;x;-10,00;D\n", withMark, 1000},
        // Windows-1252 no-break spaces around the figure and its mark.
        {"no-break spaces of Windows-1252", "c;d;s\n1.1;x;\xA0" "1.234,56\xA0" "C\xA0\n", signedChoice(), -123456},
        {"debit minus credit", "c;d;db;cr\n1.1;x;100,00;30,50\n", debitCredit, 6950},
        {"an empty credit is zero", "c;d;db;cr\n1.1;x;100,00;\n", debitCredit, 10000},
        {"mark column credit", "c;d;s;n\n1.1;x;10,00;C\n", withMark, -1000},
        {"mark column debit word", "c;d;s;n\n1.1;x;10,00;Débito\n", withMark, 1000},
        {"zero needs no mark", "c;d;s;n\n1.1;x;0,00;\n", withMark, 0},
    };
    for (const BalanceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TrialBalance tb = readTrialBalance(parseCsv(c.csv), c.choice);
        ASSERT_TRUE(tb.problems.empty()) << problemText(tb.problems.front());
        ASSERT_EQ(tb.accounts.size(), 1u);
        EXPECT_EQ(tb.accounts[0].debitBalance, c.expected);
        EXPECT_EQ(tb.accounts[0].account, "1.1");
        EXPECT_EQ(tb.accounts[0].normalizedAccount, "11");
        EXPECT_EQ(tb.accounts[0].description, "x");
        EXPECT_EQ(tb.accounts[0].line, 2);
    }
}

TEST(ReadTrialBalance, ListsEveryUnreadableLineWithItsNumber) {
    ColumnChoice withMark = signedChoice();
    withMark.layout = BalanceLayout::WithMark;
    withMark.markColumn = 4;
    const char *csv =
        "Balancete em 31/12\n"        // 1: title, above the header
        "Conta;Descrição;Saldo;DC\n"  // 2: header
        "1.1.2.01;Clientes;100,00;D\n"
        ";Sem conta;5,00;D\n"         // 4
        "1.1.2.02;Valor ruim;12,3,4;D\n"
        "\n"                          // 6: blank, passes
        "1.1.2.03;Sem natureza;7,00;\n"
        "1.1.2.04;Natureza ruim;7,00;X\n"
        "11201;Repetida;1,00;C\n"     // 9: same account as line 3
        "Total;;107,00;D\n"           // 10
        "2.1.1.01;Fornecedores;50,00 C;D\n"
        "2.1.1.02;Sem saldo;;C\n";
    withMark.headerRow = 2;
    const TrialBalance tb = readTrialBalance(parseCsv(csv), withMark);
    ASSERT_EQ(tb.accounts.size(), 1u);
    EXPECT_EQ(tb.accounts[0].account, "1.1.2.01");
    std::vector<std::string> problems;
    for (const ImportProblem &p : tb.problems) problems.push_back(problemText(p));
    const std::vector<std::string> expected = {
        "linha 4: sem conta (coluna A)",
        "linha 5: saldo ilegível \"12,3,4\" (coluna C)",
        "linha 7: natureza (D/C) vazia (coluna D)",
        "linha 8: natureza ilegível \"X\" (coluna D): use D ou C",
        "linha 9: a conta 11201 já veio na linha 3; esta linha não foi somada",
        "linha 10: conta ilegível \"Total\" (coluna A)",
        "linha 11: o saldo traz uma natureza e a coluna de natureza outra",
        "linha 12: saldo vazio (coluna C)",
    };
    EXPECT_EQ(problems, expected);
}

TEST(ReadTrialBalance, MarksGroupAccounts) {
    const TrialBalance tb = readTrialBalance(
        parseCsv("c;d;s\n1;Ativo;100\n1.1;Circulante;100\n1.1.2.01;Clientes;60\n1.1.2.02;Outros;40\n2.1;P;0\n"),
        signedChoice());
    ASSERT_EQ(tb.accounts.size(), 5u);
    EXPECT_TRUE(tb.accounts[0].group);
    EXPECT_TRUE(tb.accounts[1].group);
    EXPECT_FALSE(tb.accounts[2].group);
    EXPECT_FALSE(tb.accounts[3].group);
    EXPECT_FALSE(tb.accounts[4].group);
}

// A formula cell whose result the file does not keep is an unreadable line
// in every place a value is read, never an empty cell (which a debit or
// credit column would take for zero).
TEST(ReadTrialBalance, AFormulaWithoutItsResultIsAnUnreadableLine) {
    const ColumnChoice debitCredit = debitCreditChoice();
    const ColumnChoice withMark = withMarkChoice();
    const char *hint = "; abra e grave a planilha no Excel ou no LibreOffice para gravar os valores";
    struct Case {
        const char *name;
        TableRow row;
        ColumnChoice choice;
        std::string problem;
    } cases[] = {
        {"balance", denseRow(2, {"1.1", "Caixa", ""}, {3}), signedChoice(), "linha 2: saldo: fórmula sem valor calculado (coluna C)"},
        {"credit", denseRow(2, {"1.1", "Caixa", "10", ""}, {4}), debitCredit, "linha 2: crédito: fórmula sem valor calculado (coluna D)"},
        {"mark", denseRow(2, {"1.1", "Caixa", "10", ""}, {4}), withMark, "linha 2: natureza (D/C): fórmula sem valor calculado (coluna D)"},
        {"account", denseRow(2, {"", "Caixa", "10"}, {1}), signedChoice(), "linha 2: conta: fórmula sem valor calculado (coluna A)"},
        {"the only cell of its row", denseRow(2, {"", "", ""}, {3}), signedChoice(), "linha 2: sem conta (coluna A)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        table.rows = {denseRow(1, {"Conta", "Descrição", "Saldo"}, {}), c.row};
        const TrialBalance tb = readTrialBalance(table, c.choice);
        EXPECT_TRUE(tb.accounts.empty());
        ASSERT_EQ(tb.problems.size(), 1u);
        const bool hinted = c.problem.find("fórmula") != std::string::npos;
        EXPECT_EQ(problemText(tb.problems[0]), c.problem + (hinted ? hint : ""));
    }
}

// Read from a workbook as openpyxl writes formulas: without their results.
TEST(ImportTrialBalance, FormulasOfAWorkbookWithoutTheirResultsAreListedByLine) {
    const auto file = testing::fixtureFolder("import") / "formulas.xlsx";
    ASSERT_TRUE(testing::writeOpenpyxlTable(file, {{"Conta", "Descrição", "Saldo"},
                                                   {"1.1.2.01", "Clientes", "10"},
                                                   {"1.1.2.02", "Outros", "=C2*2"},
                                                   {"2.1.1", "Fornecedores", "=SUM(C2:C3)"}}))
        << "python3 with openpyxl is part of the test setup";
    const TrialBalance tb = importTrialBalance(file, signedChoice());
    ASSERT_EQ(tb.accounts.size(), 1u);
    ASSERT_EQ(tb.problems.size(), 2u);
    EXPECT_EQ(tb.problems[0].line, 3);
    EXPECT_EQ(tb.problems[1].line, 4);
    EXPECT_NE(tb.problems[1].reason.find("fórmula sem valor calculado (coluna C)"), std::string::npos) << tb.problems[1].reason;
}

TEST(ImportTrialBalance, ReadsAWorkbookAndRefusesAnUnusableChoice) {
    const auto file = testing::fixtureFolder("import") / "balancete.xlsx";
    // This producer does not need Python, unlike the test above.
    ASSERT_TRUE(testing::writeWorkbookFixture(file, testing::WorkbookProducer::OwnXlsx));
    const TrialBalance tb = importTrialBalance(file, signedChoice());
    EXPECT_TRUE(tb.problems.empty());
    ASSERT_EQ(tb.accounts.size(), 3u);
    // The number cells 1234.56 and -10 give 123456 and -1000. The text "7,5 C" has one decimal and
    // a credit mark, so it gives -750.
    EXPECT_EQ(tb.accounts[0].debitBalance, 123456);
    EXPECT_EQ(tb.accounts[1].debitBalance, -1000);
    EXPECT_EQ(tb.accounts[2].debitBalance, -750);
    EXPECT_EQ(tb.accounts[2].line, 5);
    ColumnChoice bad = signedChoice();
    // The balance now points at the account column. A choice that cannot work is thrown for the
    // whole file, not listed as a problem of each line.
    bad.balanceColumn = 1;
    EXPECT_THROW(importTrialBalance(file, bad), TableFileError);
}

}  // namespace

#include "reconciliation/trial_balance_writer.h"

namespace {

TEST(TrialBalanceCsv, ReadsBackAsWritten) {
    // The values are the ones a CSV can lose: a separator inside a text, double quotes, a credit
    // of one cent whose whole part is zero, and a zero balance with an empty description.
    std::vector<TrialBalanceAccount> accounts(3);
    accounts[0].account = "1.1.2.01";
    accounts[0].description = "Clientes; nacionais";
    accounts[0].debitBalance = 123456789;
    accounts[1].account = "2.1.1";
    accounts[1].description = "Fornecedores \"A\"";
    accounts[1].debitBalance = -1;
    accounts[2].account = "3";
    accounts[2].debitBalance = 0;
    // The column choice comes from the constant that belongs to the writer, so reordering the
    // written columns without changing that constant fails here.
    const TrialBalance tb =
        readTrialBalance(parseCsv(trialBalanceCsv(accounts)), *parseColumnChoice(kTrialBalanceCsvColumns));
    ASSERT_TRUE(tb.problems.empty()) << problemText(tb.problems.front());
    ASSERT_EQ(tb.accounts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tb.accounts[i].account, accounts[i].account);
        EXPECT_EQ(tb.accounts[i].description, accounts[i].description);
        EXPECT_EQ(tb.accounts[i].debitBalance, accounts[i].debitBalance);
    }
}

}  // namespace
