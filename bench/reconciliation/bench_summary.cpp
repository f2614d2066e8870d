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

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "consultation/consultation_tabs.h"
#include "platform/db/database.h"
#include "platform/db/date_time.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/server_extension.h"
#include "platform/db/query.h"
#include "reconciliation/summary.h"
#include "reconciliation/summary_table.h"

using namespace conferencia;

namespace {

double secondsOf(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string argument(int argc, char **argv, const std::string &name, const std::string &fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == "--" + name) return argv[i + 1];
    return fallback;
}

db::DateTime dateArgument(int argc, char **argv, const char *name, const std::string &fallback) {
    const auto date = db::parseIso(argument(argc, argv, name, fallback));
    if (!date) {
        std::fprintf(stderr, "--%s expects yyyy-mm-dd\n", name);
        std::exit(2);
    }
    return *date;
}

std::string isoDaysAgo(int days) {
    const auto day = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) - std::chrono::days(days);
    return db::formatIsoDate(static_cast<double>(day.time_since_epoch().count()) + 25569.0);
}

using Tabs = std::array<std::unique_ptr<db::Query>, consultation::kTabCount>;

// The search run's statements, the rows kept as the window keeps them.
Tabs search(const consultation::SearchInputs &inputs) {
    Tabs tabs;
    const auto &definitions = consultation::consultationTabs();
    for (int k = 0; k < consultation::kTabCount; ++k) {
        tabs[k] = std::make_unique<db::Query>("data_base");
        const auto &tab = definitions[k];
        consultation::prepareTabQuery(*tabs[k], tab);
        consultation::bindSearchInputs(*tabs[k], tab, inputs);
        tabs[k]->afterOpen = [&tab](db::Query &q) { consultation::applyMoneyFormats(q, tab); };
        tabs[k]->open();
    }
    return tabs;
}

reconciliation::Summary summarize(const Tabs &tabs, const reconciliation::AccountAssignments &assignments,
                                  const reconciliation::TrialBalance *trialBalance) {
    std::array<const db::RowSet *, reconciliation::kListCount> rows{};
    for (int k = 0; k < consultation::kTabCount; ++k) rows[k] = &tabs[k]->rows();
    return reconciliation::buildSummary(rows, assignments, trialBalance);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string path = argument(argc, argv, "database", "");
    if (path.empty()) {
        std::fprintf(stderr, "usage: bench_summary --database FILE [--runs N] [--empresa N] [--de D --ate D --base D]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argument(argc, argv, "runs", "3").c_str()));
    consultation::SearchInputs inputs;
    inputs.codigoEmpresa = std::atof(argument(argc, argv, "empresa", "1").c_str());
    inputs.dataInicial = dateArgument(argc, argv, "de", isoDaysAgo(365));
    inputs.dataFinal = dateArgument(argc, argv, "ate", isoDaysAgo(0));
    inputs.dataBase = dateArgument(argc, argv, "base", isoDaysAgo(0));

    db::setServerExtensionFile(CONFERENCIA_SERVER_EXTENSION_FILE);
    db::registerEmbeddedDriver();
    db::Database database("Data_Base");
    database.setParams(db::ConnectionParams({"SERVER NAME=" + path, "USER NAME=" + argument(argc, argv, "user", "bench"),
                                              "PASSWORD=" + argument(argc, argv, "password", "bench")}));
    database.open();

    reconciliation::AccountAssignments assignments;
    assignments.assign(3, "2.1.1.05.0001");
    assignments.assign(5, "1.1.3.06.0001");
    assignments.assign(6, "2.1.3.01.0001");
    assignments.assign(7, "2.1.3.02.0001");
    // A trial balance with every account the lists reach, one cent off each.
    reconciliation::TrialBalance trialBalance;
    {
        const Tabs tabs = search(inputs);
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
        searches.push_back(secondsOf([&] { tabs = search(inputs); }));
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
