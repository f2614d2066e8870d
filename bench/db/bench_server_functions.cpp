// The server functions the consultation's statements call, at the cost of
// index lookups:
//  1. one call of each function against one primary-key lookup of the same
//     row through the same engine (target: at most 3 times);
//  2. the receivables and payables statements against the same statements
//     with the open-value calls replaced by the title's value column
//     (target: at most 1.25 times).
// Each figure is the median of N alternating runs, the ratio the median of
// the pairwise ratios.
//
// Usage: bench_server_functions --database FILE [--runs N] [--calls N] [--empresa N]
//        [--de yyyy-mm-dd --ate yyyy-mm-dd --base yyyy-mm-dd] [--user U --password P]
// Logs in as --user/--password, by default "bench"/"bench" (bench_demo_db).

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "consultation/consultation_statements.h"
#include "platform/db/database.h"
#include "platform/db/date_time.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/sqlite/oracle/translator.h"
#include "server/embedded_server.h"

using namespace conferencia;

namespace {

struct Inputs {
    double company = 1;
    std::string from, to, base;
};

sqlite3_stmt *prepare(sqlite3 *db, const std::string &oracleText, const server::EmbeddedServer &server,
                      std::vector<std::string> &names) {
    const oracle::TranslatedStatement t = oracle::translate(oracleText, server);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, t.steps.at(0).c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    names = t.parameterNames;
    return stmt;
}

// Steps to the end reading every column; returns the rows.
std::size_t drain(sqlite3_stmt *stmt) {
    const int columns = sqlite3_column_count(stmt);
    std::size_t rows = 0;
    double sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) sink += sqlite3_column_double(stmt, c);
    }
    sqlite3_reset(stmt);
    if (sink == -1.5) std::printf(" ");
    return rows;
}

// `calls` single-row statements, the first parameter a key from `keys`, the
// second (if any) the base date.
double perCall(sqlite3_stmt *stmt, const std::vector<sqlite3_int64> &keys, const std::string &base) {
    return bench::secondsOf([&] {
        for (sqlite3_int64 key : keys) {
            sqlite3_bind_int64(stmt, 1, key);
            if (sqlite3_bind_parameter_count(stmt) > 1) sqlite3_bind_text(stmt, 2, base.c_str(), -1, SQLITE_STATIC);
            drain(stmt);
        }
    });
}

std::vector<sqlite3_int64> keysOf(sqlite3 *db, const char *sql, std::size_t count) {
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::vector<sqlite3_int64> keys;
    while (keys.size() < count && sqlite3_step(stmt) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    return keys;
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

// Replaces every occurrence of `from` (exact text) in `text`.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

void bindInputs(sqlite3_stmt *stmt, const std::vector<std::string> &names, const Inputs &in) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const std::string &name = names[i];
        if (name == "codigo_empresa") sqlite3_bind_double(stmt, index, in.company);
        else {
            const std::string &day = name == "data_inicial" ? in.from : name == "data_final" ? in.to : in.base;
            sqlite3_bind_text(stmt, index, day.c_str(), -1, SQLITE_TRANSIENT);
        }
    }
}

std::string argument(int argc, char **argv, const std::string &name, const std::string &fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == "--" + name) return argv[i + 1];
    return fallback;
}

std::string isoArgument(int argc, char **argv, const char *name, const char *fallback) {
    const auto day = db::parseIso(argument(argc, argv, name, fallback));
    if (!day) {
        std::fprintf(stderr, "--%s expects yyyy-mm-dd\n", name);
        std::exit(2);
    }
    return db::formatIso(*day);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string path = argument(argc, argv, "database", "");
    if (path.empty()) {
        std::fprintf(stderr, "usage: bench_server_functions --database FILE [--runs N] [--calls N] [--empresa N] "
                             "[--de D --ate D --base D]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argument(argc, argv, "runs", "5").c_str()));
    const auto calls = static_cast<std::size_t>(std::max(1, std::atoi(argument(argc, argv, "calls", "100000").c_str())));
    Inputs in;
    in.company = std::atof(argument(argc, argv, "empresa", "1").c_str());
    in.from = isoArgument(argc, argv, "de", "2024-01-01");
    in.to = isoArgument(argc, argv, "ate", "2024-12-31");
    in.base = isoArgument(argc, argv, "base", "2024-12-31");

    db::registerEmbeddedDriver();
    db::Database database("Data_Base");
    database.setParams(db::ConnectionParams({"SERVER NAME=" + path, "USER NAME=" + argument(argc, argv, "user", "bench"),
                                              "PASSWORD=" + argument(argc, argv, "password", "bench")}));
    database.open();
    auto *native = static_cast<sqlite3 *>(database.connection().nativeHandle());
    server::EmbeddedServer server;

    // 1. Per call against one primary-key lookup.
    struct Function {
        const char *name;
        const char *call;
        const char *lookup;
        const char *keys;
    } functions[] = {
        {"titulo_receber.valor_aberto", "select norva_fin.pkg_titulo_receber.valor_aberto(:k, :d) from dual",
         "select t.valor from norva_fin.titulo_receber t where t.sequencial_titulo_receber = :k",
         "SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN__TITULO_RECEBER ORDER BY random()"},
        {"titulo_pagar.valor_aberto", "select norva_fin.pkg_titulo_pagar.valor_aberto(:k, :d) from dual",
         "select t.valor from norva_fin.titulo_pagar t where t.sequencial_titulo_pagar = :k",
         "SELECT SEQUENCIAL_TITULO_PAGAR FROM NORVA_FIN__TITULO_PAGAR ORDER BY random()"},
        {"boletim.valor_adicional", "select norva_ven.pkg_boletim_ocorrencia_dev.valor_adicional(:k) from dual",
         "select b.valor_adicional from norva_ven.boletim_ocorrencia_dev b where b.id_boletim_ocorrencia_dev = :k",
         "SELECT ID_BOLETIM_OCORRENCIA_DEV FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV ORDER BY random()"},
        {"boletim.valor_desconto", "select norva_ven.pkg_boletim_ocorrencia_dev.valor_desconto(:k) from dual",
         "select b.valor_desconto from norva_ven.boletim_ocorrencia_dev b where b.id_boletim_ocorrencia_dev = :k",
         "SELECT ID_BOLETIM_OCORRENCIA_DEV FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV ORDER BY random()"},
        {"boletim.valor_ressarcimento", "select norva_ven.pkg_boletim_ocorrencia_dev.valor_ressarcimento(:k) from dual",
         "select b.valor_desconto from norva_ven.boletim_ocorrencia_dev b where b.id_boletim_ocorrencia_dev = :k",
         "SELECT ID_BOLETIM_OCORRENCIA_DEV FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV ORDER BY random()"},
        {"boletim.valor_taxa_cambio_bo", "select norva_ven.pkg_boletim_ocorrencia_dev.valor_taxa_cambio_bo(:k) from dual",
         "select b.taxa_cambio from norva_ven.boletim_ocorrencia_dev b where b.id_boletim_ocorrencia_dev = :k",
         "SELECT ID_BOLETIM_OCORRENCIA_DEV FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV ORDER BY random()"},
        {"boletim.valor_saldo", "select norva_ven.pkg_boletim_ocorrencia_dev.valor_saldo(:k, 'D') from dual",
         "select b.valor_adicional from norva_ven.boletim_ocorrencia_dev b where b.id_boletim_ocorrencia_dev = :k",
         "SELECT ID_BOLETIM_OCORRENCIA_DEV FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV ORDER BY random()"},
    };
    std::printf("per call, %zu calls on random keys, median of %d alternating runs (target <= 3x)\n", calls, runs);
    for (const Function &f : functions) {
        const std::vector<sqlite3_int64> keys = keysOf(native, f.keys, calls);
        std::vector<std::string> names;
        sqlite3_stmt *call = prepare(native, f.call, server, names);
        sqlite3_stmt *lookup = prepare(native, f.lookup, server, names);
        std::vector<double> callTimes, lookupTimes, ratios;
        for (int run = 0; run < runs; ++run) {
            lookupTimes.push_back(perCall(lookup, keys, in.base));
            callTimes.push_back(perCall(call, keys, in.base));
            ratios.push_back(callTimes.back() / lookupTimes.back());
        }
        const double n = static_cast<double>(std::max<std::size_t>(keys.size(), 1));
        std::printf("  %-30s call %6.2f us, key lookup %6.2f us, ratio %5.2f: %s\n", f.name,
                    bench::medianOf(callTimes) / n * 1e6, bench::medianOf(lookupTimes) / n * 1e6,
                    bench::medianOf(ratios), bench::medianOf(ratios) <= 3 ? "met" : "MISSED");
        sqlite3_finalize(call);
        sqlite3_finalize(lookup);
    }

    // 2. Whole statements against the same with the calls replaced by a column.
    struct Statement {
        const char *name;
        const std::vector<std::string> *lines;
        const char *callText;
    } statements[] = {
        {"receivables (tab 1)", &consultation::kTituloReceberFaturamento,
         "norva_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber,:data_base)"},
        {"payables (tab 4)", &consultation::kTitulosPagarGeral,
         "norva_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar,:data_base)"},
    };
    std::printf("statements with the calls against the calls replaced by t.valor, median of %d alternating runs "
                "(target <= 1.25x)\n",
                runs);
    for (const Statement &s : statements) {
        const std::string text = joined(*s.lines);
        const std::string plain = replaced(text, s.callText, "t.valor");
        if (plain == text) {
            std::printf("  %s: the call text was not found\n", s.name);
            continue;
        }
        std::vector<std::string> withNames, plainNames;
        sqlite3_stmt *with = prepare(native, text, server, withNames);
        sqlite3_stmt *without = prepare(native, plain, server, plainNames);
        std::vector<double> withTimes, plainTimes, ratios;
        std::size_t rows = 0;
        for (int run = 0; run < runs; ++run) {
            bindInputs(without, plainNames, in);
            plainTimes.push_back(bench::secondsOf([&] { drain(without); }));
            bindInputs(with, withNames, in);
            withTimes.push_back(bench::secondsOf([&] { rows = drain(with); }));
            ratios.push_back(withTimes.back() / plainTimes.back());
        }
        std::printf("  %-20s %zu rows: with calls %.3f s, with a column %.3f s, ratio %.2f: %s\n", s.name, rows,
                    bench::medianOf(withTimes), bench::medianOf(plainTimes), bench::medianOf(ratios),
                    bench::medianOf(ratios) <= 1.25 ? "met" : "MISSED");
        sqlite3_finalize(with);
        sqlite3_finalize(without);
    }
    return 0;
}
