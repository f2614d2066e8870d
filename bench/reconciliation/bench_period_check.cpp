// What the "Resumo por Conta" adds to a search: the summary, its aging and
// the check of items issued before the period (earlier_items_check.h),
// against the search run that fetched the seven tabs, alternating in one
// run, for a one-month and a one-year period up to the base date. The check
// is timed per list too, since a short period leaves most of the open items
// before it. The window runs the check on a second session while the tabs'
// statements run; that run is timed as well, and what it adds to the search
// alone is the figure the target is for (beside the check's own share).
//
// Usage: bench_period_check --database FILE [--runs N] [--empresa N] [--base yyyy-mm-dd]
//        [--user U --password P]
// At 1,000,000 titles over five years: bench_demo_db --scale 1000000 --anos 5
// --out FILE. Target: (summary + check + aging) / search < 0.05 for both periods.

#include <array>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "bench_search_inputs.h"
#include "bench_session.h"
#include "bench_tabs.h"
#include "consultation/consultation_tabs.h"
#include "consultation/earlier_items_check.h"
#include "platform/db/query.h"
#include "reconciliation/aging_table.h"
#include "reconciliation/summary.h"
#include "reconciliation/summary_side_tables.h"
#include "reconciliation/summary_table.h"

using namespace conferencia;
using bench::medianOf;
using bench::secondsOf;

namespace {

using bench::Tabs;

struct Figures {
    std::vector<double> search, summary, aging, check, ratio, overlapped, overlappedRatio;
    std::array<std::vector<double>, consultation::kTabCount> lists;
};

void measure(const char *name, const consultation::SearchInputs &inputs, int runs, db::Database &second) {
    reconciliation::AccountAssignments assignments;
    assignments.assign(3, "2.1.1.05.0001");
    assignments.assign(5, "1.1.3.06.0001");
    assignments.assign(6, "2.1.3.01.0001");
    assignments.assign(7, "2.1.3.02.0001");
    const reconciliation::TrialBalance trialBalance;  // its size plays no part: a lookup per account
    Figures f;
    std::size_t rows = 0;
    long long earlier = 0;
    for (int i = 0; i < runs; ++i) {
        Tabs tabs;
        f.search.push_back(secondsOf([&] { tabs = bench::searchTabs(inputs); }));
        reconciliation::Summary summary;
        db::Query summaryQuery(""), byList(""), byAccount(""), sides(""), outside("");
        f.summary.push_back(secondsOf([&] {
            reconciliation::SummaryBuilder builder;
            builder.setBaseDate(inputs.dataBase);
            for (int k = 0; k < consultation::kTabCount; ++k) builder.addList(k + 1, tabs[k]->rows());
            summary = builder.build(assignments, &trialBalance);
            reconciliation::openSummary(summaryQuery, summary);
            reconciliation::openSideTotals(sides, summary);
            reconciliation::openOutside(outside, summary);
        }));
        f.aging.push_back(secondsOf([&] {
            reconciliation::openAgingByList(byList, summary);
            reconciliation::openAgingByAccount(byAccount, summary);
        }));
        reconciliation::EarlierItems items;
        f.check.push_back(secondsOf([&] {
            db::Query query("data_base");
            for (int list = 1; list <= consultation::kTabCount; ++list) {
                f.lists[list - 1].push_back(secondsOf([&] {
                    consultation::prepareEarlierItemsQuery(query, list, inputs);
                    query.open();
                    items.lists[list - 1] = consultation::readEarlierList(query);
                    query.close();
                }));
            }
        }));
        earlier = 0;
        for (const auto &l : items.lists) earlier += l.count;
        rows = 0;
        for (const auto &t : tabs) rows += t->recordCount();
        // As the window runs it: the check on the second session beside the search.
        f.overlapped.push_back(secondsOf([&] {
            reconciliation::EarlierItems beside;
            std::thread check([&] { beside = consultation::findEarlierItems(inputs, second.name()); });
            Tabs again = bench::searchTabs(inputs);
            check.join();
        }));
        const double added = f.summary.back() + f.aging.back() + f.check.back();
        f.ratio.push_back(added / f.search.back());
        const double overlappedAdded = f.overlapped.back() - f.search.back() + f.summary.back() + f.aging.back();
        f.overlappedRatio.push_back(overlappedAdded / f.search.back());
        std::printf("%s run %d: search %.3f s | summary %.4f s, aging %.4f s, check %.4f s | ratio %.4f | "
                    "search with the check beside it %.3f s, ratio %.4f\n",
                    name, i + 1, f.search.back(), f.summary.back(), f.aging.back(), f.check.back(), f.ratio.back(),
                    f.overlapped.back(), f.overlappedRatio.back());
        std::fflush(stdout);
    }
    std::printf("%s: %zu rows over the seven tabs, %lld items open issued before the period\n", name, rows, earlier);
    std::printf("%s: check per list (median):", name);
    for (int k = 0; k < consultation::kTabCount; ++k) std::printf(" %d:%.4f", k + 1, medianOf(f.lists[k]));
    std::printf("\n%s median of %d alternating runs: search %.3f s, summary + check + aging %.4f s "
                "(summary %.4f, aging %.4f, check %.4f), ratio %.4f (target < 0.05): %s\n",
                name, runs, medianOf(f.search), medianOf(f.summary) + medianOf(f.aging) + medianOf(f.check),
                medianOf(f.summary), medianOf(f.aging), medianOf(f.check), medianOf(f.ratio),
                medianOf(f.ratio) < 0.05 ? "met" : "MISSED");
    std::printf("%s median, the check beside the search as the window runs it: search %.3f s, with the check "
                "%.3f s, added with summary and aging: ratio %.4f (target < 0.05): %s\n",
                name, medianOf(f.search), medianOf(f.overlapped), medianOf(f.overlappedRatio),
                medianOf(f.overlappedRatio) < 0.05 ? "met" : "MISSED");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string path = bench::databaseArgument(
        argc, argv, "bench_period_check --database FILE [--runs N] [--empresa N] [--base D] [--user U --password P]");
    const int runs = bench::runsArgument(argc, argv, 3);
    const bench::Period given = bench::periodArguments(argc, argv);
    const auto database = bench::openDatabase(argc, argv, path);
    const auto second = database->openSecondSession("data_base (itens anteriores)");
    if (!second) {
        std::fprintf(stderr, "bench_period_check: no second session of the login\n");
        return 1;
    }
    struct Span {
        const char *name;
        int days;
    } spans[] = {{"one month", 30}, {"one year", 364}};
    for (const Span &span : spans) {
        bench::Period period = given;
        period.to = given.base;
        period.from = given.base - span.days;
        measure(span.name, bench::searchInputs(period), runs, *second);
    }
    return 0;
}
