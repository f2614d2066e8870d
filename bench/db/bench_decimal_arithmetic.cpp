// The cost of decimal NUMBER arithmetic: the consultation's seven statements
// translated with decimal arithmetic (ORA_ADD ... ORA_SUM, the default)
// against the same statements translated with SQLite's binary arithmetic,
// stepped to their last row through sqlite3. In each run every statement
// runs both ways back to back, which one first alternating; a run's ratio is
// its decimal total over its binary total, and the ratio quoted the median
// of the runs' (target: at most 1.10). After the runs, the rows of both are
// compared: the same number of rows, and every value the same at 15
// significant digits except where the binary answer carries noise past them.
//
// Usage: bench_decimal_arithmetic --database FILE [--runs N] [--empresa N]
//        [--de yyyy-mm-dd --ate yyyy-mm-dd --base yyyy-mm-dd] [--user U --password P]
// (arguments as in bench_session.h: by default a year up to today).

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"
#include "consultation/consultation_statements.h"
#include "platform/db/date_time.h"
#include "platform/db/oracle/translator.h"
#include "server/embedded_server.h"

using namespace conferencia;

namespace {

struct Statement {
    const char *name;
    const std::vector<std::string> *lines;
};

const Statement kStatements[] = {
    {"receber faturamento", &consultation::kTituloReceberFaturamento},
    {"receber diversos", &consultation::kTituloReceberDiversos},
    {"devolucao vendas", &consultation::kDevolucaoVendas},
    {"pagar geral", &consultation::kTitulosPagarGeral},
    {"devolucao compras", &consultation::kDevolucaoCompras},
    {"adiantamento clientes", &consultation::kAdiantamentoClientes},
    {"credito indefinido", &consultation::kCreditoIndefinido},
};

struct Prepared {
    sqlite3_stmt *stmt = nullptr;
    std::vector<std::string> names;
};

Prepared prepare(sqlite3 *db, const Statement &s, const oracle::ServerCatalog &server, bool decimal) {
    std::string text;
    for (std::size_t i = 0; i < s.lines->size(); ++i) text += (i ? "\n" : "") + (*s.lines)[i];
    oracle::TranslationOptions options;
    options.decimalArithmetic = decimal;
    const oracle::TranslatedStatement t = oracle::translate(text, server, options);
    Prepared p;
    if (sqlite3_prepare_v2(db, t.steps.at(0).c_str(), -1, &p.stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", s.name, sqlite3_errmsg(db));
        std::exit(1);
    }
    p.names = t.parameterNames;
    return p;
}

void bind(const Prepared &p, const bench::Period &period) {
    for (std::size_t i = 0; i < p.names.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const std::string &name = p.names[i];
        if (name == "codigo_empresa") {
            sqlite3_bind_double(p.stmt, index, period.company);
        } else {
            const db::DateTime day = name == "data_inicial" ? period.from : name == "data_final" ? period.to : period.base;
            const std::string text = db::formatIso(day);
            sqlite3_bind_text(p.stmt, index, text.c_str(), -1, SQLITE_TRANSIENT);
        }
    }
}

// Steps to the end reading every column; returns the rows.
std::size_t drain(const Prepared &p, const bench::Period &period) {
    bind(p, period);
    const int columns = sqlite3_column_count(p.stmt);
    std::size_t count = 0;
    double sink = 0;
    while (sqlite3_step(p.stmt) == SQLITE_ROW) {
        ++count;
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(p.stmt, c) == SQLITE_TEXT) sink += sqlite3_column_bytes(p.stmt, c);
            else sink += sqlite3_column_double(p.stmt, c);
        }
    }
    sqlite3_reset(p.stmt);
    if (sink == -1.5) std::printf(" ");
    return count;
}

// A column's value as text; numbers at 17 significant digits, to see any difference.
std::string valueText(sqlite3_stmt *stmt, int c) {
    const int type = sqlite3_column_type(stmt, c);
    if (type == SQLITE_NULL) return "<null>";
    if (type == SQLITE_TEXT) return reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", sqlite3_column_double(stmt, c));
    return buf;
}

// Two values the same at 15 significant digits.
bool sameAtFifteenDigits(const std::string &a, const std::string &b) {
    if (a == b) return true;
    char *endA = nullptr;
    char *endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    if (*endA || *endB) return false;
    char ta[40], tb[40];
    std::snprintf(ta, sizeof ta, "%.15g", x);
    std::snprintf(tb, sizeof tb, "%.15g", y);
    return std::string(ta) == tb || std::fabs(x - y) <= 1e-14 * std::max(std::fabs(x), std::fabs(y));
}

}  // namespace

int main(int argc, char **argv) {
    const std::string path = bench::databaseArgument(
        argc, argv,
        "bench_decimal_arithmetic --database FILE [--runs N] [--empresa N] [--de D --ate D --base D] "
        "[--user U --password P]");
    const int runs = bench::runsArgument(argc, argv, 5);
    const bench::Period period = bench::periodArguments(argc, argv);
    const auto database = bench::openDatabase(argc, argv, path);
    auto *native = static_cast<sqlite3 *>(database->connection().nativeHandle());
    server::EmbeddedServer server;

    std::vector<Prepared> decimal, binary;
    for (const Statement &s : kStatements) {
        decimal.push_back(prepare(native, s, server, true));
        binary.push_back(prepare(native, s, server, false));
    }

    // Each statement runs both ways back to back, which one first alternating,
    // so a load that comes and goes on the machine weighs on both alike.
    std::vector<double> decimalTimes, binaryTimes, ratios;
    std::vector<std::vector<double>> statementRatios(decimal.size());
    for (int run = 0; run < runs; ++run) {
        double d = 0;
        double b = 0;
        for (std::size_t k = 0; k < decimal.size(); ++k) {
            double dk = 0;
            double bk = 0;
            if ((run + static_cast<int>(k)) % 2 == 0) {
                bk = bench::secondsOf([&] { drain(binary[k], period); });
                dk = bench::secondsOf([&] { drain(decimal[k], period); });
            } else {
                dk = bench::secondsOf([&] { drain(decimal[k], period); });
                bk = bench::secondsOf([&] { drain(binary[k], period); });
            }
            statementRatios[k].push_back(dk / bk);
            d += dk;
            b += bk;
        }
        decimalTimes.push_back(d);
        binaryTimes.push_back(b);
        ratios.push_back(d / b);
        std::printf("run %d: decimal %.3f s, binary %.3f s, ratio %.3f\n", run + 1, d, b, ratios.back());
        std::fflush(stdout);
    }
    std::printf("median ratio per statement:");
    for (std::size_t k = 0; k < decimal.size(); ++k)
        std::printf(" %s %.3f%s", kStatements[k].name, bench::medianOf(statementRatios[k]), k + 1 < decimal.size() ? "," : "\n");
    const double ratio = bench::medianOf(ratios);
    std::printf("median of %d alternating runs: the seven statements with decimal arithmetic %.3f s, with binary "
                "arithmetic %.3f s, ratio %.3f (target <= 1.10): %s\n",
                runs, bench::medianOf(decimalTimes), bench::medianOf(binaryTimes), ratio, ratio <= 1.10 ? "met" : "MISSED");

    // The rows of both, stepped side by side.
    std::printf("rows, decimal against binary:\n");
    for (std::size_t k = 0; k < decimal.size(); ++k) {
        sqlite3_stmt *a = decimal[k].stmt;
        sqlite3_stmt *b = binary[k].stmt;
        bind(decimal[k], period);
        bind(binary[k], period);
        std::size_t rowsA = 0, rowsB = 0, differing = 0, noise = 0;
        for (;;) {
            const bool hasA = sqlite3_step(a) == SQLITE_ROW;
            const bool hasB = sqlite3_step(b) == SQLITE_ROW;
            rowsA += hasA;
            rowsB += hasB;
            if (!hasA || !hasB) {
                while (hasA && sqlite3_step(a) == SQLITE_ROW) ++rowsA;
                while (hasB && sqlite3_step(b) == SQLITE_ROW) ++rowsB;
                break;
            }
            bool same = true;
            bool exact = true;
            for (int c = 0; c < sqlite3_column_count(a); ++c) {
                const std::string x = valueText(a, c);
                const std::string y = valueText(b, c);
                if (x != y) exact = false;
                if (sameAtFifteenDigits(x, y)) continue;
                same = false;
                if (differing < 3)
                    std::printf("    row %zu column %d: decimal %s, binary %s\n", rowsA, c + 1, x.c_str(), y.c_str());
            }
            if (!same) ++differing;
            else if (!exact) ++noise;
        }
        sqlite3_reset(a);
        sqlite3_reset(b);
        std::printf("  %-22s %zu rows (binary %zu): %zu differ, %zu differ only past 15 digits\n", kStatements[k].name,
                    rowsA, rowsB, differing, noise);
    }
    for (Prepared &p : decimal) sqlite3_finalize(p.stmt);
    for (Prepared &p : binary) sqlite3_finalize(p.stmt);
    return 0;
}
