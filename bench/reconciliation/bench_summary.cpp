// The "Resumo por Conta" summary built from the seven tabs' rows (the lists
// added up per account, set against a trial balance, and put on its query
// for the grid) against the search run that fetched those rows (the seven
// statements prepared, bound, opened and fetched as the window does),
// alternating in one run.
//
// Usage: bench_summary --database FILE [--runs N] [--empresa N]
//        [--de yyyy-mm-dd --ate yyyy-mm-dd --base yyyy-mm-dd] [--user U --password P]
// A year at 1,000,000 titles: bench_demo_db --scale 1000000 --out FILE, then
// --de today-365 --ate today --base today. Target: ratio < 0.05.

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_clock.h"
#include "bench_search_inputs.h"
#include "bench_session.h"
#include "bench_tabs.h"
#include "consultation/consultation_tabs.h"
#include "platform/db/query.h"
#include "reconciliation/summary.h"
#include "reconciliation/summary_table.h"

using namespace conferencia;
using bench::medianOf;
using bench::secondsOf;

namespace {

using bench::Tabs;

reconciliation::Summary summarize(const Tabs &tabs, const reconciliation::AccountAssignments &assignments,
                                  const reconciliation::TrialBalance *trialBalance) {
    std::array<const db::RowSet *, reconciliation::kListCount> rows{};
    for (int k = 0; k < consultation::kTabCount; ++k) rows[k] = &tabs[k]->rows();
    return reconciliation::buildSummary(rows, assignments, trialBalance);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string path = bench::databaseArgument(
        argc, argv, "bench_summary --database FILE [--runs N] [--empresa N] [--de D --ate D --base D] [--user U --password P]");
    const int runs = bench::runsArgument(argc, argv, 3);
    const consultation::SearchInputs inputs = bench::searchInputs(bench::periodArguments(argc, argv));
    const auto database = bench::openDatabase(argc, argv, path);

    reconciliation::AccountAssignments assignments;
    assignments.assign(3, "2.1.1.05.0001");
    assignments.assign(5, "1.1.3.06.0001");
    assignments.assign(6, "2.1.3.01.0001");
    assignments.assign(7, "2.1.3.02.0001");
    // A trial balance with every account the lists reach, one cent off each.
    reconciliation::TrialBalance trialBalance;
    {
        const Tabs tabs = bench::searchTabs(inputs);
        for (const auto &row : summarize(tabs, assignments, nullptr).rows) {
            if (row.kind != reconciliation::SummaryRow::Kind::Account) continue;
            reconciliation::TrialBalanceAccount a;
            a.account = row.account;
            a.normalizedAccount = row.normalizedAccount;
            a.debitBalance = (row.side == reconciliation::NaturalSide::Debit ? row.financeTotal : -row.financeTotal) + 1;
            trialBalance.accounts.push_back(a);
        }
    }

    db::Query summaryQuery("");
    reconciliation::Summary summary;
    std::vector<double> searches, summaries, ratios;
    std::size_t rows = 0, accounts = 0;
    for (int i = 0; i < runs; ++i) {
        Tabs tabs;
        searches.push_back(secondsOf([&] { tabs = bench::searchTabs(inputs); }));
        summaries.push_back(secondsOf([&] {
            summary = summarize(tabs, assignments, &trialBalance);
            reconciliation::openSummary(summaryQuery, summary);
        }));
        ratios.push_back(summaries.back() / searches.back());
        rows = 0;
        for (const auto &t : tabs) rows += t->recordCount();
        accounts = summary.rows.size();
        std::printf("run %d: search %.3f s, summary %.4f s, ratio %.4f\n", i + 1, searches.back(), summaries.back(),
                    ratios.back());
        std::fflush(stdout);
    }
    std::printf("%zu rows over the seven tabs, %zu summary rows\n", rows, accounts);
    std::printf("median of %d alternating runs: search %.3f s, summary %.4f s, ratio %.4f (target < 0.05): %s\n", runs,
                medianOf(searches), medianOf(summaries), medianOf(ratios), medianOf(ratios) < 0.05 ? "met" : "MISSED");
    return 0;
}
