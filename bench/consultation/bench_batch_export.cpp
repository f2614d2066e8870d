// The batch export ("exportar" to XLSX) against running its seven statements
// alone through the same query layer (prepared, bound, opened and fetched as
// the export does, the rows then dropped), alternating in one run.
//
// Usage: bench_batch_export --database FILE [--runs N] [--empresa N]
//        [--de yyyy-mm-dd --ate yyyy-mm-dd --base yyyy-mm-dd] [--user U --password P]
// Logs in as --user/--password, by default the bench credentials of a
// database built by bench_demo_db. Target: median ratio <= 1.15.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "consultation/batch_export.h"
#include "consultation/consultation_tabs.h"
#include "platform/db/database.h"
#include "platform/db/date_time.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/query.h"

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

db::DateTime dateArgument(int argc, char **argv, const char *name, const char *fallback) {
    const auto date = db::parseIso(argument(argc, argv, name, fallback));
    if (!date) {
        std::fprintf(stderr, "--%s expects yyyy-mm-dd\n", name);
        std::exit(2);
    }
    return *date;
}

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
    const std::string path = argument(argc, argv, "database", "");
    if (path.empty()) {
        std::fprintf(stderr, "usage: bench_batch_export --database FILE [--runs N] [--empresa N] [--de D --ate D --base D]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argument(argc, argv, "runs", "3").c_str()));
    consultation::SearchInputs inputs;
    inputs.codigoEmpresa = std::atof(argument(argc, argv, "empresa", "1").c_str());
    inputs.dataInicial = dateArgument(argc, argv, "de", "2024-01-01");
    inputs.dataFinal = dateArgument(argc, argv, "ate", "2024-12-31");
    inputs.dataBase = dateArgument(argc, argv, "base", "2024-12-31");

    db::registerEmbeddedDriver();
    db::Database database("Data_Base");
    database.setParams(db::ConnectionParams({"SERVER NAME=" + path, "USER NAME=" + argument(argc, argv, "user", "bench"),
                                              "PASSWORD=" + argument(argc, argv, "password", "bench")}));
    database.open();

    const std::filesystem::path target =
        std::filesystem::temp_directory_path() / ("bench-export-" + std::to_string(::getpid()) + ".xlsx");
    std::vector<double> statements, exports, ratios;
    std::size_t rows = 0;
    // Alternating, so both see the same state of the caches and the machine.
    for (int i = 0; i < runs; ++i) {
        statements.push_back(secondsOf([&] { rows = runStatements(inputs); }));
        exports.push_back(secondsOf([&] { consultation::exportConsultation(inputs, target); }));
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
                runs, medianOf(statements), medianOf(exports), medianOf(ratios),
                medianOf(ratios) <= 1.15 ? "met" : "MISSED");
    return 0;
}
