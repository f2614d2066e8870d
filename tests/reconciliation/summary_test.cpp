#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <variant>

#include "platform/db/query.h"
#include "platform/db/row_set.h"
#include "reconciliation/aging_table.h"
#include "reconciliation/summary.h"
#include "reconciliation/summary_table.h"
#include "reconciliation/summary_side_tables.h"
#include "reconciliation/summary_origin.h"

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
    // The dates and the titles' keys stay empty: these cases are about accounts.
    fill(t.rows[0], {"conta", "VALOR_ABERTO", "DATA_VENCIMENTO", "SEQUENCIAL_TITULO_RECEBER"},
         {{"1.1.2.01", 100.10, null, null}, {"1.1.2.01", 0.2, null, null}, {"11202", 50.0, null, null}});
    fill(t.rows[1], {"CONTA", "DESCRICAO", "VALOR_ABERTO", "DATA_VENCIMENTO", "SEQUENCIAL_TITULO_RECEBER"},
         {{"1.1.2.02", "Diversos", 30.0, null, null}, {null, null, 5.0, null, null}});
    fill(t.rows[2], {"SALDO", "DATA_BO"}, {{12.34, null}});
    fill(t.rows[3], {"CONTA", "DESCRICAO_CONTA", "VALOR_PARCELA", "DATA_VENCIMENTO"},
         {{"2.1.1.01", "Fornecedores", 70.0, null}, {"2.1.1.01", "Fornecedores", 0.01, null}, {null, null, null, null}});
    fill(t.rows[4], {"RESSARCIMENTO_ABERTO", "DATA_EMISSAO", "CHAVE_TITULO"}, {});
    fill(t.rows[5], {"SALDO", "DATA"}, {{40.0, null}, {2.5, null}});
    fill(t.rows[6], {"SALDO", "DATA"}, {{9.99, null}});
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

const SummaryRow *outsideFor(const Summary &s, const std::string &normalized) {
    for (const auto &r : s.outside)
        if (r.normalizedAccount == normalized) return &r;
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

    // No list reaches it: outside the reconciliation, apart from the lines.
    EXPECT_EQ(rowFor(s, "11999"), nullptr);
    const SummaryRow *ledgerOnly = outsideFor(s, "11999");
    ASSERT_NE(ledgerOnly, nullptr);
    EXPECT_EQ(ledgerOnly->financeTotal, 0);
    EXPECT_EQ(ledgerOnly->ledgerBalance, 500);
    EXPECT_EQ(ledgerOnly->difference, 0);
    EXPECT_FALSE(ledgerOnly->differs());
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

    // Differing: 11202 and the two lines of their own; 1.1.9.99 is outside.
    EXPECT_EQ(s.differingRows, 3);
    EXPECT_EQ(s.differenceTotal, 4999 + 500 + 1234);
}

// An account assigned to a credit-side list that has nothing open (advances
// at a month-end without any) stays on the credit side: 800 owed in the
// ledger, none in finance, a difference of −800.
TEST(BuildSummary, AnAssignedAccountWhoseListIsEmptyKeepsItsListsSide) {
    Tabs tabs = sampleTabs();
    fill(tabs.rows[5], {"SALDO", "DATA"}, {});
    AccountAssignments assignments;
    assignments.assign(6, "2.1.3.01");
    const TrialBalance tb = trialBalance({{"2.1.3.01", -800}});
    const Summary s = buildSummary(tabs.pointers(), assignments, &tb);
    const SummaryRow *row = rowFor(s, "21301");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->side, NaturalSide::Credit);
    EXPECT_EQ(row->financeTotal, 0);
    EXPECT_EQ(row->ledgerBalance, 800);
    EXPECT_EQ(row->difference, -800);
}

// The trial balance as the accounting system exports it, with banks and
// revenue: no list reaches them, so they are outside, on the side of their
// balance, never a difference. An account assigned to a list is compared
// even when the list has nothing open or its tab did not run.
TEST(BuildSummary, AnAccountNoListReachesIsOutsideOnTheSideOfItsBalance) {
    Tabs tabs = sampleTabs();
    tabs.rows[6] = db::RowSet();  // Créditos Indefinidos not run
    AccountAssignments assignments;
    assignments.assign(7, "2.1.3.02");
    const TrialBalance tb = trialBalance({{"1.1.9.98", 500}, {"2.1.9.98", -800}, {"2.1.3.02", -300}});
    const Summary s = buildSummary(tabs.pointers(), assignments, &tb);
    struct Case {
        const char *account;
        NaturalSide side;
        Cents ledger;
    } cases[] = {
        {"11998", NaturalSide::Debit, 500},   // debit − credit
        {"21998", NaturalSide::Credit, 800},  // credit − debit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(rowFor(s, c.account), nullptr);
        const SummaryRow *row = outsideFor(s, c.account);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->side, c.side);
        EXPECT_EQ(row->financeTotal, 0);
        EXPECT_EQ(row->ledgerBalance, c.ledger);
        EXPECT_FALSE(row->differs());
    }
    EXPECT_EQ(s.outside.size(), 2u);
    EXPECT_EQ(s.outsideTotals[0].rows, 1);
    EXPECT_EQ(s.outsideTotals[0].ledger, 500);
    EXPECT_EQ(s.outsideTotals[1].rows, 1);
    EXPECT_EQ(s.outsideTotals[1].ledger, 800);
    // Assigned, its tab not run: compared, 3,00 in the ledger and none in finance.
    const SummaryRow *assigned = rowFor(s, "21302");
    ASSERT_NE(assigned, nullptr);
    EXPECT_EQ(assigned->difference, -300);
    EXPECT_TRUE(assigned->differs());
    EXPECT_EQ(outsideFor(s, "21302"), nullptr);
    int differing = 0;
    for (const auto &r : s.rows) differing += r.differs();
    EXPECT_EQ(s.differingRows, differing);
}

// The totals of each natural side, by hand from sampleTabs: debit lines
// 1.1.2.01 (100,30 against 100,30), 11202 (80,00 against 30,01) and list
// 2's line without account (5,00); credit lines
// 2.1.1.01 (70,01 against 70,01), 2.1.3.01 (lists 6 and 7, 52,49 against
// 52,49) and list 3's line (12,34).
TEST(BuildSummary, TheTotalsAreGivenPerNaturalSide) {
    const Tabs tabs = sampleTabs();
    AccountAssignments assignments;
    assignments.assign(6, "2.1.3.01");
    assignments.assign(7, "2.1.3.01");
    const TrialBalance tb = trialBalance({{"1.1.2.01", 10030}, {"1.1.2.02", 3001}, {"2.1.1.01", -7001},
                                          {"2.1.3.01", -5249}, {"1.1.1.01", 90000}, {"4.1.1.01", -250000}});
    const Summary s = buildSummary(tabs.pointers(), assignments, &tb);
    struct Case {
        size_t side;
        int rows;
        Cents finance, ledger, difference;
    } cases[] = {
        {0, 3, 10030 + 8000 + 500, 10030 + 3001, 4999 + 500},
        {1, 3, 7001 + 5249 + 1234, 7001 + 5249, 1234},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(s.sideTotals[c.side].rows, c.rows);
        EXPECT_EQ(s.sideTotals[c.side].finance, c.finance);
        EXPECT_EQ(s.sideTotals[c.side].ledger, c.ledger);
        EXPECT_EQ(s.sideTotals[c.side].difference, c.difference);
    }
    EXPECT_EQ(s.outsideTotals[0].ledger, 90000);
    EXPECT_EQ(s.outsideTotals[1].ledger, 250000);

    // The table of the totals: four lines, the outside ones without finance or difference.
    db::Query q("");
    openSideTotals(q, s);
    ASSERT_EQ(q.recordCount(), 4u);
    const std::vector<std::string> groups = {kDebitSideCaption, kCreditSideCaption, kOutsideDebitCaption,
                                             kOutsideCreditCaption};
    const double ledger[] = {130.31, 122.50, 900.00, 2500.00};
    q.first();
    for (size_t r = 0; r < 4; ++r, q.next()) {
        EXPECT_EQ(q.fieldByName("GRUPO").asString(), groups[r]);
        EXPECT_DOUBLE_EQ(q.fieldByName("SALDO_CONTABIL").asFloat(), ledger[r]);
        EXPECT_EQ(q.fieldByName("DIFERENCA").isNull(), r >= 2);
    }
}

// Lists 3, 5, 6 and 7 carry no descriptions: an account assigned to one of
// them that the trial balance lacks (nothing ever posted to it) is named
// after its lists, never left blank.
TEST(BuildSummary, AnAssignedAccountTheTrialBalanceLacksIsNamedAfterItsList) {
    const Tabs tabs = sampleTabs();
    AccountAssignments assignments;
    assignments.assign(5, "1.1.3.06");
    assignments.assign(6, "2.1.3.01");
    assignments.assign(7, "2.1.3.01");
    const TrialBalance tb = trialBalance({{"1.1.2.01", 10030}});
    const Summary s = buildSummary(tabs.pointers(), assignments, &tb);
    struct Case {
        const char *account, *description;
    } cases[] = {{"11306", "Devolução Compras"}, {"21301", "Adiantamento Clientes e Créditos Indefinidos"}};
    for (const Case &c : cases) {
        const SummaryRow *row = rowFor(s, c.account);
        ASSERT_NE(row, nullptr) << c.account;
        EXPECT_EQ(row->description, c.description);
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

namespace {

// A refund of a purchase return is a receivable title: on list 1 under its
// own account when the title is there, and on list 5 by its key.
struct RefundCase {
    const char *name;
    std::optional<double> onList1;  // the title's open value on list 1; nullopt: not on list 1
    double onList5;                 // RESSARCIMENTO_ABERTO
    Cents list1, list5, assignedAccount;
    int leftOut;
    friend void PrintTo(const RefundCase &c, std::ostream *os) { *os << c.name; }
};

class RefundCounting : public ::testing::TestWithParam<RefundCase> {};

TEST_P(RefundCounting, EachOpenReceivableCountsOnce) {
    const RefundCase &c = GetParam();
    const std::monostate null;
    Tabs t = sampleTabs();
    std::vector<std::vector<Value>> list1 = {{"1.1.2.01", 10.0, null, 501.0}};
    if (c.onList1) list1.push_back({"1.1.2.01", *c.onList1, null, 9001.0});
    t.rows[0] = db::RowSet();
    fill(t.rows[0], {"CONTA", "VALOR_ABERTO", "DATA_VENCIMENTO", "SEQUENCIAL_TITULO_RECEBER"}, list1);
    t.rows[4] = db::RowSet();
    // The refund of title 9001 and one of a title issued outside the period.
    fill(t.rows[4], {"RESSARCIMENTO_ABERTO", "DATA_EMISSAO", "CHAVE_TITULO"}, {{c.onList5, null, 9001.0}, {25.0, null, 9002.0}});
    AccountAssignments assignments;
    assignments.assign(5, "1.1.3.06");
    const Summary s = buildSummary(t.pointers(), assignments, nullptr);
    EXPECT_EQ(s.listTotals[0], c.list1);
    EXPECT_EQ(s.listTotals[4], c.list5);
    ASSERT_NE(rowFor(s, "11306"), nullptr);
    EXPECT_EQ(rowFor(s, "11306")->financeTotal, c.assignedAccount);
    EXPECT_EQ(rowFor(s, "11201")->financeTotal, c.list1);
    EXPECT_EQ(s.refundsOnTitleLists, c.leftOut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefundCounting,
    ::testing::Values(
        // Open: 300 on the title's account only; list 5 keeps the other title's 25.
        RefundCase{"Open", 300.0, 300.0, 31000, 2500, 2500, 1},
        // Partly received: 120 of 300 still open, once.
        RefundCase{"PartlyReceived", 120.0, 120.0, 13000, 2500, 2500, 1},
        // Settled before the base date: off list 1, nothing open on list 5.
        RefundCase{"Settled", std::nullopt, 0.0, 1000, 2500, 2500, 0},
        // Its title issued outside the period: only list 5 has it.
        RefundCase{"TitleOutsideThePeriod", std::nullopt, 80.0, 1000, 10500, 10500, 0}),
    [](const ::testing::TestParamInfo<RefundCase> &info) { return std::string(info.param.name); });

TEST(Aging, BucketsByDaysPastDue) {
    const std::vector<std::pair<long long, int>> cases = {{-10, 0}, {0, 0},   {1, 1},   {30, 1},  {31, 2},
                                                          {60, 2},  {61, 3},  {90, 3},  {91, 4},  {180, 4},
                                                          {181, 5}, {365, 5}, {366, 6}, {4000, 6}};
    for (const auto &[days, bucket] : cases) EXPECT_EQ(agingBucket(days), bucket) << days << " dias";
    EXPECT_STREQ(agingBucketCaption(0), "A vencer");
    EXPECT_STREQ(agingBucketCaption(6), "Mais de 365");
}

// Receivables and payables stand in the same columns of both aging tables:
// a column total would add debit and credit amounts together.
TEST(Aging, NeitherTableAddsBothSidesInAFooter) {
    for (const auto &columns : {agingByListColumns(), agingByAccountColumns()})
        for (const grid::ColumnSpec &c : columns) EXPECT_FALSE(c.footerSum) << c.caption;
}

TEST(Aging, PlacesEachListByItsDateAndEachAccountInItsSign) {
    const std::monostate null;
    const double base = db::toDateTime(2026, 6, 30);
    auto day = [](int y, int m, int d) { return db::toDateTime(y, m, d); };
    Tabs t = sampleTabs();
    t.rows[0] = db::RowSet();
    fill(t.rows[0], {"CONTA", "VALOR_ABERTO", "DATA_VENCIMENTO", "SEQUENCIAL_TITULO_RECEBER"},
         {{"1.1.2.01", 10.0, day(2026, 6, 30), null},    // due on the base date: not yet due
          {"1.1.2.01", 20.0, day(2026, 6, 29), null},    // 1 day
          {"1.1.2.01", 30.0, day(2026, 5, 31), null},    // 30 days
          {"1.1.2.01", 40.0, day(2026, 5, 30), null},    // 31 days
          {"1.1.2.01", 50.0, day(2025, 6, 30), null},    // 365 days
          {"1.1.2.01", 60.0, day(2025, 6, 29), null},    // 366 days
          {"1.1.2.01", 70.0, null, null}});              // no due date
    t.rows[3] = db::RowSet();
    fill(t.rows[3], {"CONTA", "DESCRICAO_CONTA", "VALOR_PARCELA", "DATA_VENCIMENTO"},
         {{"2.1.1.01", "Fornecedores", 100.0, day(2026, 4, 1)},     // 90 days
          {"2.1.1.01", "Fornecedores", 5.0, day(2026, 8, 1)}});     // not yet due
    t.rows[6] = db::RowSet();
    fill(t.rows[6], {"SALDO", "DATA"}, {{8.0, day(2026, 3, 31)}});  // by the movement's date: 91 days
    AccountAssignments assignments;
    assignments.assign(7, "2.1.1.01");  // a credit list on the payables' account
    const Summary s = buildSummary(t.pointers(), assignments, nullptr, base);

    const Aging list1 = {8000, 5000, 4000, 0, 0, 5000, 6000};
    EXPECT_EQ(s.listAging[0], list1);
    const Aging list4 = {500, 0, 0, 10000, 0, 0, 0};
    EXPECT_EQ(s.listAging[3], list4);
    const Aging list7 = {0, 0, 0, 0, 800, 0, 0};
    EXPECT_EQ(s.listAging[6], list7);
    // A credit account shows its aging as its total, credit positive.
    const Aging payables = {500, 0, 0, 10000, 800, 0, 0};
    ASSERT_NE(rowFor(s, "21101"), nullptr);
    EXPECT_EQ(rowFor(s, "21101")->aging, payables);
    EXPECT_EQ(rowFor(s, "21101")->financeTotal, 11300);
    // Every line's aging adds up to its total.
    for (const SummaryRow &row : s.rows) {
        Cents sum = 0;
        for (Cents b : row.aging) sum += b;
        EXPECT_EQ(sum, row.financeTotal) << row.account << row.description;
    }
}

TEST(Aging, WithoutABaseDateEverythingIsNotYetDue) {
    const Tabs t = sampleTabs();
    const Summary s = buildSummary(t.pointers(), {}, nullptr);
    EXPECT_EQ(s.listAging[0][0], s.listTotals[0]);
}

}  // namespace

namespace {

// The workbook's "Origem do Resumo": what the summary was made from, with
// the period's warning as the window's banner words it.
TEST(SummaryOrigin, TellsCompanyPeriodBaseDateFileAndThePeriodWarning) {
    SummaryOrigin origin;
    origin.companyCode = 1;
    origin.companyName = "PADARIA BOA VISTA LTDA";
    origin.periodStart = db::toDateTime(2026, 1, 1);
    origin.periodEnd = db::toDateTime(2026, 1, 31);
    origin.baseDate = db::toDateTime(2026, 1, 31);
    origin.trialBalanceFile = "/tmp/balancete jan.csv";
    origin.earlier.checked = true;
    origin.earlier.lists[0] = {2, 150000, db::toDateTime(2025, 3, 10)};
    origin.earlier.lists[5] = {1, 2550, db::toDateTime(2025, 11, 4)};
    Summary summary;
    summary.differingRows = 2;
    summary.outside.resize(3);
    const auto lines = originLines(origin, summary);
    std::map<std::string, std::string> by(lines.begin(), lines.end());
    EXPECT_EQ(lines.front().first, "Empresa");
    EXPECT_EQ(by["Empresa"], "1 - PADARIA BOA VISTA LTDA");
    EXPECT_EQ(by["Período"], "01/01/2026 a 31/01/2026");
    EXPECT_EQ(by["Data base"], "31/01/2026");
    EXPECT_EQ(by["Balancete"], "/tmp/balancete jan.csv");
    const std::string &warning = by["Aviso do período"];
    EXPECT_NE(warning.find("3 itens abertos"), std::string::npos) << warning;
    EXPECT_NE(warning.find("1.525,50 ao todo"), std::string::npos) << warning;
    EXPECT_NE(warning.find("Use um período a partir de 10/03/2025."), std::string::npos) << warning;
    EXPECT_EQ(by["Linhas com diferença"], "2");
    EXPECT_EQ(by["Fora da conferência"], "3 contas");

    // Nothing before the period, and a check that did not run, are told too.
    origin.earlier.lists = {};
    EXPECT_EQ(originLines(origin, summary)[4].second, "Nenhum item aberto na data base foi emitido antes do período.");
    origin.earlier.checked = false;
    EXPECT_EQ(originLines(origin, summary)[4].second, "Itens emitidos antes do período não verificados.");
}

}  // namespace
