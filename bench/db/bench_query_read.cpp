// Reading a large result through Query against a bare sqlite3_step loop over
// the same translated statement, and the cost of translating the
// consultation's statements against the cost of running them.
//
// Usage: bench_query_read --database FILE (a demo database, e.g. built by
// bench_demo_db) [--runs N]. Logs in with the demo's bench credentials.
// The read figures are medians of N alternating runs (default 7), the ratio
// the median of the pairwise ratios: single runs on a shared machine swing.

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench_clock.h"
#include "consultation/consultation_statements.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/server_extension.h"
#include "platform/db/query.h"
#include "platform/db/oracle/oracle_functions.h"
#include "platform/db/oracle/translator.h"
#include "server/embedded_server.h"

using namespace conferencia;

namespace {

const char *kReadAll =
    "select t.sequencial_titulo_receber, t.numero_titulo, t.codigo_cliente, t.data_emissao,\n"
    "       t.data_vencimento, t.valor, t.origem, t.usuario_criacao, t.data_criacao\n"
    "  from norva_fin.titulo_receber t";

// Steps the translated statement and reads every column of every row.
size_t bareRead(sqlite3 *db, const std::string &sql) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    const int n = sqlite3_column_count(stmt);
    size_t rows = 0, bytes = 0;
    double sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: sum += static_cast<double>(sqlite3_column_int64(stmt, c)); break;
                case SQLITE_FLOAT: sum += sqlite3_column_double(stmt, c); break;
                case SQLITE_TEXT:
                    sqlite3_column_text(stmt, c);
                    bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
                    break;
                default: break;
            }
        }
    }
    sqlite3_finalize(stmt);
    if (sum == -1) std::printf("%zu", bytes);  // keeps the reads
    return rows;
}

}  // namespace

int main(int argc, char **argv) {
    std::string path;
    int runs = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--database") path = argv[i + 1];
        else if (a == "--runs") runs = std::atoi(argv[i + 1]);
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: bench_query_read --database FILE [--runs N]\n");
        return 2;
    }

    db::setServerExtensionFile(CONFERENCIA_SERVER_EXTENSION_FILE);
    db::registerEmbeddedDriver();
    db::Database database("Data_Base");
    database.setParams(db::ConnectionParams({"SERVER NAME=" + path, "USER NAME=bench", "PASSWORD=bench"}));
    database.open();
    auto *native = static_cast<sqlite3 *>(database.connection().nativeHandle());
    server::EmbeddedServer server;

    // 1. Reading every row.
    const auto translated = oracle::translate(kReadAll, server);
    size_t bareRows = 0, queryRows = 0;
    std::vector<double> bare, layer, ratios;
    // Alternating runs, so that both see the same state of the caches.
    for (int i = 0; i < runs; ++i) {
        bare.push_back(bench::secondsOf([&] { bareRows = bareRead(native, translated.steps[0]); }));
        db::Query q;
        q.setSqlText(kReadAll);
        layer.push_back(bench::secondsOf([&] {
            q.open();
            queryRows = q.recordCount();
        }));
        ratios.push_back(layer.back() / bare.back());
        const double closing = bench::secondsOf([&] { q.close(); });
        if (i == 0) std::printf("(closing the query and freeing its rows: %.3f s)\n", closing);
    }
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("read %zu rows, median of %d alternating runs: bare sqlite3_step %.3f s, Query %.3f s, "
                "ratio %.2f (runs %.2f to %.2f; target <= 1.25)\n",
                bareRows, runs, bench::medianOf(bare), bench::medianOf(layer), bench::medianOf(ratios), *lowest,
                *highest);
    if (bareRows != queryRows) std::printf("ROW COUNTS DIFFER: %zu vs %zu\n", bareRows, queryRows);

    // 2. Translating against running, for each statement of the consultation.
    struct Named {
        const char *name;
        const std::vector<std::string> *lines;
    } statements[] = {{"tab 1", &consultation::kTituloReceberFaturamento}, {"tab 2", &consultation::kTituloReceberDiversos},
                      {"tab 3", &consultation::kDevolucaoVendas},          {"tab 4", &consultation::kTitulosPagarGeral},
                      {"tab 5", &consultation::kDevolucaoCompras},         {"tab 6", &consultation::kAdiantamentoClientes},
                      {"tab 7", &consultation::kCreditoIndefinido}};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double today = db::toDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    for (const auto &s : statements) {
        std::string text;
        for (size_t i = 0; i < s.lines->size(); ++i) text += (i ? "\n" : "") + (*s.lines)[i];
        constexpr int kReps = 200;
        const double translate = bench::bestOf(3, [&] {
                                     for (int i = 0; i < kReps; ++i) oracle::translate(text, server);
                                 }) / kReps;
        const double run = bench::bestOf(runs, [&] {
            db::Query q;
            q.setSql(*s.lines);
            q.bindFloat("codigo_empresa", 1);
            q.bindDate("data_inicial", today - 30);
            q.bindDate("data_final", today);
            if (q.hasParam("data_base")) q.bindDate("data_base", today);
            q.open();
        });
        std::printf("%s: translate %.1f us, run %.1f ms, translation %.3f%% of the run (target < 1%%)\n", s.name,
                    translate * 1e6, run * 1e3, 100 * translate / run);
    }
    return 0;
}
