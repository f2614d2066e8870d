// The batch export ("exportar" to XLSX) against running its seven statements
// alone through the same query layer (prepared, bound, opened and fetched as
// the export does, the rows then dropped, one after another as the window's
// search run does), alternating in one run. The export runs two tabs at once
// on a second session of the login, so its ratio may fall below 1.
//
// Usage: bench_batch_export --database FILE [--runs N] [--empresa N]
//        [--de yyyy-mm-dd --ate yyyy-mm-dd --base yyyy-mm-dd] [--user U --password P]
// Arguments as in bench_session.h (by default a year up to today).
// Target: median ratio <= 1.15.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_search_inputs.h"
#include "bench_session.h"

#include "consultation/batch_export.h"
#include "consultation/consultation_tabs.h"
#include "platform/db/query.h"

using namespace conferencia;

namespace {

std::size_t runStatements(const consultation::SearchInputs &inputs) {
    std::size_t rows = 0;
    for (const auto &tab : consultation::consultationTabs()) {
        db::Query query("data_base");
        consultation::prepareTabQuery(query, tab);
        consultation::bindSearchInputs(query, tab, inputs);
        query.afterOpen = [&tab](db::Query &q) { consultation::applyMoneyFormats(q, tab); };
        query.open();
        rows += query.recordCount();
    }
    return rows;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string path = bench::databaseArgument(
        argc, argv,
        "bench_batch_export --database FILE [--runs N] [--empresa N] [--de D --ate D --base D] [--user U --password P]");
    const int runs = bench::runsArgument(argc, argv, 3);
    const consultation::SearchInputs inputs = bench::searchInputs(bench::periodArguments(argc, argv));
    const auto database = bench::openDatabase(argc, argv, path);

    const std::filesystem::path target =
        std::filesystem::temp_directory_path() / ("bench-export-" + std::to_string(::getpid()) + ".xlsx");
    std::vector<double> statements, exports, ratios;
    std::size_t rows = 0;
    // Alternating, so both see the same state of the caches and the machine.
    for (int i = 0; i < runs; ++i) {
        statements.push_back(bench::secondsOf([&] { rows = runStatements(inputs); }));
        exports.push_back(bench::secondsOf([&] { consultation::exportConsultation(inputs, target); }));
        ratios.push_back(exports.back() / statements.back());
        std::printf("run %d: statements %.3f s, export %.3f s, ratio %.2f\n", i + 1, statements.back(), exports.back(),
                    ratios.back());
        std::fflush(stdout);
    }
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(target, ignored);
    std::filesystem::remove(target, ignored);
    std::printf("%zu rows over the seven tabs, workbook %.1f MiB\n", rows, static_cast<double>(bytes) / (1024.0 * 1024.0));
    std::printf("median of %d alternating runs: seven statements %.3f s, export to XLSX %.3f s, ratio %.2f "
                "(target <= 1.15): %s\n",
                runs, bench::medianOf(statements), bench::medianOf(exports), bench::medianOf(ratios),
                bench::medianOf(ratios) <= 1.15 ? "met" : "MISSED");
    return 0;
}
