#include <gtest/gtest.h>

#include <optional>
#include <variant>

#include "platform/db/query.h"
#include "platform/db/row_set.h"
#include "reconciliation/summary.h"
#include "reconciliation/summary_table.h"

using namespace conferencia;
using namespace conferencia::reconciliation;

namespace {

using Value = std::variant<std::monostate, std::string, double>;

// A tab's rows as its statement would have fetched them.
void fill(db::RowSet &rows, std::vector<std::string> fields, const std::vector<std::vector<Value>> &values) {
    std::vector<db::ColumnInfo> columns;
    for (auto &f : fields) columns.push_back({f, db::FieldType::Unknown});
    rows.setColumns(std::move(columns));
    for (const auto &row : values) {
        db::Cell *cells = rows.appendRow();
        for (size_t c = 0; c < row.size(); ++c) {
            if (const auto *s = std::get_if<std::string>(&row[c])) {
                rows.setText(cells[c], *s);
            } else if (const auto *d = std::get_if<double>(&row[c])) {
                cells[c].kind = db::Cell::Float;
                cells[c].d = *d;
            } else {
                cells[c].kind = db::Cell::Null;
                cells[c].i = 0;
            }
        }
    }
}

struct Tabs {
    std::array<db::RowSet, kListCount> rows;
    std::array<const db::RowSet *, kListCount> pointers() const {
        std::array<const db::RowSet *, kListCount> p{};
        for (size_t k = 0; k < kListCount; ++k) p[k] = &rows[k];
        return p;
    }
};

Tabs sampleTabs() {
    Tabs t;
    const std::monostate null;
    fill(t.rows[0], {"conta", "VALOR_ABERTO"}, {{"1.1.2.01", 100.10}, {"1.1.2.01", 0.2}, {"11202", 50.0}});
    fill(t.rows[1], {"CONTA", "DESCRICAO", "VALOR_ABERTO"}, {{"1.1.2.02", "Diversos", 30.0}, {null, null, 5.0}});
    fill(t.rows[2], {"SALDO"}, {{12.34}});
    fill(t.rows[3], {"CONTA", "DESCRICAO_CONTA", "VALOR_PARCELA"},
         {{"2.1.1.01", "Fornecedores", 70.0}, {"2.1.1.01", "Fornecedores", 0.01}, {null, null, null}});
    fill(t.rows[4], {"RESSARCIMENTO_ABERTO"}, {});
    fill(t.rows[5], {"SALDO"}, {{40.0}, {2.5}});
    fill(t.rows[6], {"SALDO"}, {{9.99}});
    return t;
}

TrialBalance trialBalance(std::vector<std::pair<const char *, Cents>> balances) {
    TrialBalance tb;
    int line = 2;
    for (auto &[code, cents] : balances) {
        TrialBalanceAccount a;
        a.line = line++;
        a.account = code;
        std::string n;
        for (const char *p = code; *p; ++p)
            if (*p != '.') n += *p;
        a.normalizedAccount = n;
        a.debitBalance = cents;
        tb.accounts.push_back(a);
    }
    return tb;
}

const SummaryRow *rowFor(const Summary &s, const std::string &normalized) {
    for (const auto &r : s.rows)
        if (r.kind == SummaryRow::Kind::Account && r.normalizedAccount == normalized) return &r;
    return nullptr;
}

TEST(BuildSummary, AddsEachListPerAccountInItsNaturalSign) {
    const Tabs tabs = sampleTabs();
    AccountAssignments assignments;
    assignments.assign(6, "2.1.3.01");
    assignments.assign(7, "2.1.3.01");
    TrialBalance tb = trialBalance({{"1.1.2.01", 10030},   // agrees
                                    {"1.1.2.02", 3001},    // lists 1 and 2 hold 80,00
                                    {"2.1.1.01", -7001},   // credit, agrees
                                    {"2.1.3.01", -5249},   // credit, 0,01 short of 52,50 + 9,99
                                    {"1.1.9.99", 500}});   // only in the trial balance
    tb.accounts.back().description = "Só no balancete";
    const Summary s = buildSummary(tabs.pointers(), assignments, &tb);

    const SummaryRow *clients = rowFor(s, "11201");
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(clients->account, "1.1.2.01");
    EXPECT_EQ(clients->listValues[0], 10030);
    EXPECT_EQ(clients->side, NaturalSide::Debit);
    EXPECT_EQ(clients->difference, 0);
    EXPECT_EQ(clients->sourceLists, std::vector<int>{1});

    // "11202" of list 1 and "1.1.2.02" of list 2 are one account.
    const SummaryRow *misc = rowFor(s, "11202");
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(misc->account, "11202");
    EXPECT_EQ(misc->description, "Diversos");
    EXPECT_EQ(misc->listValues[0], 5000);
    EXPECT_EQ(misc->listValues[1], 3000);
    EXPECT_EQ(misc->financeTotal, 8000);
    EXPECT_EQ(misc->ledgerBalance, 3001);
    EXPECT_EQ(misc->difference, 4999);
    EXPECT_EQ(misc->sourceLists, (std::vector<int>{1, 2}));

    const SummaryRow *suppliers = rowFor(s, "21101");
    ASSERT_NE(suppliers, nullptr);
    EXPECT_EQ(suppliers->side, NaturalSide::Credit);
    EXPECT_EQ(suppliers->description, "Fornecedores");
    EXPECT_EQ(suppliers->financeTotal, 7001);
    EXPECT_EQ(suppliers->ledgerBalance, 7001);
    EXPECT_FALSE(suppliers->differs());

    const SummaryRow *advances = rowFor(s, "21301");
    ASSERT_NE(advances, nullptr);
    EXPECT_EQ(advances->listValues[5], 4250);
    EXPECT_EQ(advances->listValues[6], 999);
    EXPECT_EQ(advances->financeTotal, 5249);
    EXPECT_EQ(advances->ledgerBalance, 5249);
    EXPECT_EQ(advances->sourceLists, (std::vector<int>{6, 7}));

    const SummaryRow *ledgerOnly = rowFor(s, "11999");
    ASSERT_NE(ledgerOnly, nullptr);
    EXPECT_EQ(ledgerOnly->financeTotal, 0);
    EXPECT_EQ(ledgerOnly->ledgerBalance, 500);
    EXPECT_EQ(ledgerOnly->difference, -500);
    EXPECT_EQ(ledgerOnly->description, "Só no balancete");
    EXPECT_TRUE(ledgerOnly->sourceLists.empty());

    // List 3 is unassigned and list 2 has a row without account: lines of their own, last.
    ASSERT_GE(s.rows.size(), 2u);
    const SummaryRow &withoutAccount = s.rows[s.rows.size() - 2];
    EXPECT_EQ(withoutAccount.kind, SummaryRow::Kind::WithoutAccount);
    EXPECT_EQ(withoutAccount.list, 2);
    EXPECT_EQ(withoutAccount.financeTotal, 500);
    const SummaryRow &unassigned = s.rows.back();
    EXPECT_EQ(unassigned.kind, SummaryRow::Kind::UnassignedList);
    EXPECT_EQ(unassigned.list, 3);
    EXPECT_EQ(unassigned.listValues[2], 1234);
    EXPECT_EQ(unassigned.side, NaturalSide::Credit);
    EXPECT_NE(unassigned.description.find("Devolução"), std::string::npos);

    // The list columns add up to the tabs' own totals.
    const std::array<Cents, kListCount> tabTotals = {15030, 3500, 1234, 7001, 0, 4250, 999};
    EXPECT_EQ(s.listTotals, tabTotals);
    std::array<Cents, kListCount> columnSums{};
    for (const auto &r : s.rows)
        for (size_t k = 0; k < kListCount; ++k) columnSums[k] += r.listValues[k];
    EXPECT_EQ(columnSums, tabTotals);

    // Differing: 11202, 1.1.9.99 and the two lines of their own.
    EXPECT_EQ(s.differingRows, 4);
    EXPECT_EQ(s.differenceTotal, 4999 - 500 + 500 + 1234);
}

TEST(BuildSummary, AnAccountOnlyInTheTrialBalanceTakesTheSideOfItsBalance) {
    const Tabs tabs = sampleTabs();
    const TrialBalance tb = trialBalance({{"1.1.9.98", 500}, {"2.1.9.98", -800}});
    const Summary s = buildSummary(tabs.pointers(), {}, &tb);
    struct Case {
        const char *account;
        NaturalSide side;
        Cents ledger, difference;
    } cases[] = {
        {"11998", NaturalSide::Debit, 500, -500},    // debit − credit
        {"21998", NaturalSide::Credit, 800, -800},   // credit − debit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account);
        const SummaryRow *row = rowFor(s, c.account);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->side, c.side);
        EXPECT_EQ(row->financeTotal, 0);
        EXPECT_EQ(row->ledgerBalance, c.ledger);
        EXPECT_EQ(row->difference, c.difference);
        EXPECT_TRUE(row->differs());
    }
}

TEST(BuildSummary, AGroupAccountOnlyCountsWhenAListIsKeptOnIt) {
    const Tabs tabs = sampleTabs();
    TrialBalance tb = trialBalance({{"1.1", 99999}, {"2.1", -1}, {"1.1.2.01", 10030}});
    tb.accounts[0].group = true;
    tb.accounts[1].group = true;
    AccountAssignments assignments;
    assignments.assign(3, "2.1");
    const Summary s = buildSummary(tabs.pointers(), assignments, &tb);
    EXPECT_EQ(rowFor(s, "11"), nullptr);
    ASSERT_NE(rowFor(s, "21"), nullptr);
    EXPECT_EQ(rowFor(s, "21")->difference, 1233);
}

TEST(BuildSummary, WithoutTrialBalanceTheLedgerIsZero) {
    const Tabs tabs = sampleTabs();
    const Summary s = buildSummary(tabs.pointers(), {}, nullptr);
    EXPECT_FALSE(s.hasTrialBalance);
    EXPECT_EQ(s.ledgerTotal, 0);
    for (const auto &r : s.rows) EXPECT_EQ(r.difference, r.financeTotal);
}

TEST(BuildSummary, AClosedQueryCountsAsATabNotRun) {
    Tabs tabs = sampleTabs();
    tabs.rows[2] = db::RowSet();  // list 3, unassigned, would have a line of its own
    const Summary s = buildSummary(tabs.pointers(), {}, nullptr);
    EXPECT_EQ(s.listTotals[2], 0);
    for (const auto &r : s.rows) EXPECT_NE(r.list, 3);
}

TEST(BuildSummary, AMissingFieldIsAnError) {
    db::RowSet rows;
    fill(rows, {"CONTA", "VALOR"}, {});
    SummaryBuilder builder;
    EXPECT_THROW(builder.addList(1, rows), std::invalid_argument);
}

TEST(SummaryTable, RowsCarryTheSummaryAsTheGridShowsIt) {
    const Tabs tabs = sampleTabs();
    const Summary s = buildSummary(tabs.pointers(), {}, nullptr);
    db::RowSet rows;
    fillSummaryRows(s, rows);
    const auto columns = summaryColumns();
    ASSERT_EQ(rows.columnCount(), columns.size());
    ASSERT_EQ(rows.rowCount(), s.rows.size());
    for (size_t c = 0; c < columns.size(); ++c) EXPECT_EQ(rows.columns()[c].name, columns[c].fieldName);
    EXPECT_EQ(rows.text(rows.cell(0, 0)), s.rows[0].account);
    EXPECT_EQ(rows.text(rows.cell(0, 2)), "D");
    EXPECT_DOUBLE_EQ(rows.cell(0, 3).d, toReais(s.rows[0].financeTotal));
    EXPECT_DOUBLE_EQ(rows.cell(0, 6).d, 100.30);
}

// The window's grid and the batch's sheet both show these columns, so they
// agree: the totals and the difference right after Natureza, the seven
// lists after them.
TEST(SummaryTable, TheTotalsComeRightAfterTheNatureAndTheListsFollow) {
    std::vector<std::string> captions;
    for (const auto &column : summaryColumns()) captions.push_back(column.caption);
    const std::vector<std::string> expected = {"Conta Contábil", "Descrição", "Natureza", "Total Financeiro",
                                               "Saldo Contábil", "Diferença", "Receber Faturamento"};
    ASSERT_GE(captions.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 7), expected);
    EXPECT_EQ(captions.size(), 6u + kListCount);
    EXPECT_EQ(summaryColumns().back().fieldName, listField(kListCount));
}

}  // namespace

namespace {

TEST(OpenSummary, OpensTheQueryOnTheSummaryRowsWithMoneyFormats) {
    const Tabs tabs = sampleTabs();
    const Summary s = buildSummary(tabs.pointers(), {}, nullptr);
    db::Query q("");  // no connection: the rows are held by the query
    openSummary(q, s);
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), s.rows.size());
    EXPECT_EQ(q.fieldByName("lista_1").displayFormat(), ",0.00");
    EXPECT_EQ(q.fieldByName("DIFERENCA").displayFormat(), ",0.00");
    EXPECT_EQ(q.fieldByName("CONTA").displayFormat(), "");
    EXPECT_EQ(q.fieldByName("CONTA").asString(), s.rows[0].account);
    EXPECT_DOUBLE_EQ(q.fieldByName("TOTAL_FINANCEIRO").asFloat(), 100.30);
    // Opening again replaces the rows and keeps the formats.
    openSummary(q, Summary{});
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), 0u);
    EXPECT_EQ(q.fieldByName("lista_7").displayFormat(), ",0.00");
}

}  // namespace
