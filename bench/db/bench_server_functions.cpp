// The server functions the consultation's statements call, at the cost of
// index lookups:
//  1. one call of each function against one primary-key lookup of the same
//     row through the same engine (target: at most 3 times);
//  2. the receivables and payables statements against the same statements
//     with the open-value calls replaced by the title's value column
//     (target: at most 1.25 times).
// Each figure is the median of N alternating runs, the ratio the median of
// the pairwise ratios. Beside each, the same with the functions' bodies
// expanded into the calling statement, as the server ran them before they
// became C functions.
//
// Usage: bench_server_functions --database FILE [--runs N] [--calls N] [--empresa N]
//        [--de yyyy-mm-dd --ate yyyy-mm-dd --base yyyy-mm-dd] [--user U --password P]
// (arguments as in bench_session.h; by default a year up to today).

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"
#include "consultation/consultation_statements.h"
#include "platform/db/database.h"
#include "platform/db/date_time.h"
#include "platform/db/oracle/translator.h"
#include "server/embedded_server.h"
#include "server/stored_functions.h"

using namespace conferencia;

namespace {

// Compares three forms of the same work on one SQLite connection. prepare() translates the Oracle
// text with a catalog and compiles it, and the catalog is what makes the difference:
// EmbeddedServer leaves the functions as the server defines them, while InPlaceCatalog puts their
// bodies into the statement. In the first part perCall() binds one key after another; in the
// second bindInputs() binds the company and the dates once per run. Both parts go through drain(),
// whose final reset is what allows the next bind on the same statement. main finalizes the
// statements at the end of each loop turn, before the connection goes away.
struct Inputs {
    double company = 1;
    std::string from, to, base;  // yyyy-mm-dd hh:mm:ss, as bound by the query layer
};

// The catalog as it was before the stored functions became C functions:
// their bodies expanded in place into the calling statement.
class InPlaceCatalog : public oracle::ServerCatalog {
public:
    // Copies each body and turns every '?' into '$', so ?1 in a body becomes $1. The length does
    // not change, and the search resumes at the index just overwritten, which no longer matches,
    // so the loop always moves forward. A '?' inside a quoted literal would be changed too.
    explicit InPlaceCatalog(const server::EmbeddedServer &server) : server_(server) {
        for (const server::StoredFunction &f : server::storedFunctions()) {
            std::string body = f.body;
            for (std::size_t at = 0; (at = body.find('?', at)) != std::string::npos;) body[at] = '$';
            bodies_.push_back({f.catalogName, f.arguments, f.arguments, body});
        }
    }
    bool isSchema(std::string_view name) const override { return server_.isSchema(name); }
    std::string physicalTable(std::string_view schema, std::string_view table) const override {
        return server_.physicalTable(schema, table);
    }
    // The expanded bodies must be searched first: asking the server first could return its own
    // definition of the same function, and both catalogs would then time the same thing. The names
    // are compared exactly. The pointer returned for a body points into bodies_, so it is valid
    // only while this catalog lives.
    const oracle::FunctionDef *function(std::string_view name) const override {
        for (const auto &def : bodies_)
            if (def.name == name) return &def;
        return server_.function(name);
    }
    const oracle::ProcedureDef *procedure(std::string_view name) const override { return server_.procedure(name); }

private:
    // Not owned, so the server must outlive the catalog; main declares it first for that reason to
    // hold.
    const server::EmbeddedServer &server_;
    // Filled only in the constructor. Adding entries later could reallocate the vector and leave
    // pointers handed out by function() dangling.
    std::vector<oracle::FunctionDef> bodies_;
};

// Compiles only the first step of the translation; at(0) throws if there is none. An SQLite error
// is printed and ends the program with status 1, so a returned statement is usable and the caller
// must finalize it. `names` is overwritten, not appended to.
sqlite3_stmt *prepare(sqlite3 *db, const std::string &oracleText, const oracle::ServerCatalog &server,
                      std::vector<std::string> &names) {
    const oracle::TranslatedStatement t = oracle::translate(oracleText, server);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, t.steps.at(0).c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    // The order matters: bindInputs() binds names[i] at SQLite index i + 1.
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
        // Asking for a double makes SQLite fetch and convert each value, whatever its type. NULL
        // and text that is not a number count as 0, so the sum has no meaning of its own.
        for (int c = 0; c < columns; ++c) sink += sqlite3_column_double(stmt, c);
    }
    // SQLite refuses a bind on a statement that is still being stepped, so the next key or run
    // depends on this reset. The bound values survive it.
    sqlite3_reset(stmt);
    // Gives the sum a visible use, so that the reads feeding it cannot be dropped as dead work. At
    // worst it prints one blank.
    if (sink == -1.5) std::printf(" ");
    return rows;
}

// `calls` single-row statements, the first parameter a key from `keys`, the
// second (if any) the base date.
double perCall(sqlite3_stmt *stmt, const std::vector<sqlite3_int64> &keys, const std::string &base) {
    // Returns the total for all keys, not the time of one call; main divides by the number of
    // keys. Binding and resetting are inside the timing, equally for the lookup and both forms of
    // the call.
    return bench::secondsOf([&] {
        for (sqlite3_int64 key : keys) {
            sqlite3_bind_int64(stmt, 1, key);
            // SQLITE_STATIC makes no copy, which holds because `base` outlives every step in this
            // loop. Statements with a single parameter, such as the key lookups, skip this bind.
            if (sqlite3_bind_parameter_count(stmt) > 1) sqlite3_bind_text(stmt, 2, base.c_str(), -1, SQLITE_STATIC);
            drain(stmt);
        }
    });
}

// Returns at most `count` keys, fewer when the table is smaller. The size is tested before the
// step, so no row is fetched beyond the last one needed.
std::vector<sqlite3_int64> keysOf(sqlite3 *db, const char *sql, std::size_t count) {
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::vector<sqlite3_int64> keys;
    while (keys.size() < count && sqlite3_step(stmt) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    return keys;
}

// Puts a line break between lines but none at the end: {"a", "b"} gives "a\nb", and an empty list
// gives an empty text.
std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

// Replaces every occurrence of `from` (exact text) in `text`.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    // Continues after the inserted text, so a `to` that contains `from` is not replaced again.
    // `from` must not be empty, since an empty text matches at every position.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// Binds by name, so it works for statements with different parameters or a different order. With
// codigo_empresa, data_inicial, data_final and data_base, indexes 1 to 4 receive the company,
// from, to and base. Any name other than the first three gets the base date. The statement must be
// fresh or reset.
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

}  // namespace

int main(int argc, char **argv) {
    const std::string path = bench::databaseArgument(
        argc, argv,
        "bench_server_functions --database FILE [--runs N] [--calls N] [--empresa N] [--de D --ate D --base D] "
        "[--user U --password P]");
    const int runs = bench::runsArgument(argc, argv, 5);
    // atoi gives 0 for text that is not a number. Raising the result to at least 1 also keeps a
    // negative value from turning into a huge size_t.
    const auto calls =
        static_cast<std::size_t>(std::max(1, std::atoi(bench::argument(argc, argv, "calls", "100000").c_str())));
    const bench::Period period = bench::periodArguments(argc, argv);
    Inputs in;
    in.company = period.company;
    in.from = db::formatIso(period.from);
    in.to = db::formatIso(period.to);
    in.base = db::formatIso(period.base);

    const auto database = bench::openDatabase(argc, argv, path);
    // Borrowed from the connection, so it is valid only as long as `database` is.
    auto *native = static_cast<sqlite3 *>(database->connection().nativeHandle());
    server::EmbeddedServer server;
    const InPlaceCatalog inPlace(server);

    // 1. Per call against one primary-key lookup.
    struct Function {
        const char *name;
        const char *call;
        const char *lookup;
        // keysOf() hands this to SQLite as it stands, without translation, hence the physical
        // table name with the double underscore. `call` and `lookup` are Oracle text and go
        // through prepare().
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
        // One list serves all three forms and all runs, so they visit the same rows in the same
        // random order.
        const std::vector<sqlite3_int64> keys = keysOf(native, f.keys, calls);
        // Overwritten by each prepare() and not read afterwards, since perCall() binds by
        // position.
        std::vector<std::string> names;
        sqlite3_stmt *call = prepare(native, f.call, server, names);
        sqlite3_stmt *expanded = prepare(native, f.call, inPlace, names);
        sqlite3_stmt *lookup = prepare(native, f.lookup, server, names);
        std::vector<double> callTimes, expandedTimes, lookupTimes, ratios, expandedRatios;
        for (int run = 0; run < runs; ++run) {
            lookupTimes.push_back(perCall(lookup, keys, in.base));
            callTimes.push_back(perCall(call, keys, in.base));
            expandedTimes.push_back(perCall(expanded, keys, in.base));
            // Both times come from the same run, so a slow spell of the machine tends to affect
            // both: 0.25 s of calls over 0.10 s of lookups gives 2.5.
            ratios.push_back(callTimes.back() / lookupTimes.back());
            expandedRatios.push_back(expandedTimes.back() / lookupTimes.back());
        }
        // Divides by the keys actually found, which can be fewer than `calls`; the minimum of 1
        // avoids a division by zero on an empty table. For example, 0.25 s over 100000 keys prints
        // as 2.50 us.
        const double n = static_cast<double>(std::max<std::size_t>(keys.size(), 1));
        // The verdict rests on the median of the ratios, so the two printed medians need not
        // divide to exactly the printed ratio. The form with the body in place gets no verdict.
        std::printf("  %-30s call %6.2f us, key lookup %6.2f us, ratio %5.2f: %s (body in place: %6.2f us, %5.2f)\n",
                    f.name, bench::medianOf(callTimes) / n * 1e6, bench::medianOf(lookupTimes) / n * 1e6,
                    bench::medianOf(ratios), bench::medianOf(ratios) <= 3 ? "met" : "MISSED",
                    bench::medianOf(expandedTimes) / n * 1e6, bench::medianOf(expandedRatios));
        sqlite3_finalize(call);
        sqlite3_finalize(expanded);
        sqlite3_finalize(lookup);
    }

    // 2. Whole statements against the same with the calls replaced by a column.
    struct Statement {
        const char *name;
        const std::vector<std::string> *lines;
        // Must match the statement's text character for character, spaces included. It also relies
        // on the alias t, which the replacement t.valor uses.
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
        // Without this test, a call text that no longer matches would time a statement against
        // itself, and the ratio near 1 would be reported as met. Nothing has been prepared yet, so
        // there is nothing to finalize.
        if (plain == text) {
            std::printf("  %s: the call text was not found\n", s.name);
            continue;
        }
        // One list per statement: replacing the calls can take :data_base out of the text, so the
        // positions in one need not fit another.
        std::vector<std::string> withNames, plainNames, expandedNames;
        sqlite3_stmt *with = prepare(native, text, server, withNames);
        sqlite3_stmt *expanded = prepare(native, text, inPlace, expandedNames);
        sqlite3_stmt *without = prepare(native, plain, server, plainNames);
        std::vector<double> withTimes, expandedTimes, plainTimes, ratios, expandedRatios;
        std::size_t rows = 0;
        for (int run = 0; run < runs; ++run) {
            // Unlike in perCall(), binding stays outside the timing; only stepping and reading the
            // rows are measured.
            bindInputs(without, plainNames, in);
            plainTimes.push_back(bench::secondsOf([&] { drain(without); }));
            bindInputs(with, withNames, in);
            withTimes.push_back(bench::secondsOf([&] { rows = drain(with); }));
            bindInputs(expanded, expandedNames, in);
            expandedTimes.push_back(bench::secondsOf([&] { drain(expanded); }));
            // Both ratios divide by the time of the column form in the same run. With 1.2 s
            // against 1.0 s the ratio is 1.20, within the target.
            ratios.push_back(withTimes.back() / plainTimes.back());
            expandedRatios.push_back(expandedTimes.back() / plainTimes.back());
        }
        std::printf("  %-20s %zu rows: with calls %.3f s, with a column %.3f s, ratio %.2f: %s"
                    " (bodies expanded in place, as before: %.3f s, ratio %.2f)\n",
                    s.name, rows, bench::medianOf(withTimes), bench::medianOf(plainTimes), bench::medianOf(ratios),
                    bench::medianOf(ratios) <= 1.25 ? "met" : "MISSED", bench::medianOf(expandedTimes),
                    bench::medianOf(expandedRatios));
        sqlite3_finalize(with);
        sqlite3_finalize(expanded);
        sqlite3_finalize(without);
    }
    // A missed target is only printed and does not change the exit status.
    return 0;
}
