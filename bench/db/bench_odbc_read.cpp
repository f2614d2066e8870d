// Reading a large result through the ODBC driver (unixODBC and the SQLite
// ODBC driver) against reading it through the embedded driver, from the same
// SQLite file and the same statement, both through Query.
//
// A third contender, a bare ODBC loop (block fetch of every column as text,
// nothing typed or kept), tells the SQLite ODBC driver's own cost apart from
// the layer's.
//
// Usage: bench_odbc_read [--rows N] [--runs N] [--keep FILE] [--options A=B;...].
// Builds a file of N rows (1,000,000 by default) in a temporary folder unless
// FILE exists; --options adds attributes to the connection string. Prints
// the median of alternating runs of each and their ratios.

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/host_handle.h"
#include "platform/db/odbc/odbc_driver.h"
#include "platform/db/query.h"
#include "server/embedded_server.h"

using namespace conferencia;

namespace {

#ifndef CONFERENCIA_SQLITE_ODBC_DRIVER
#define CONFERENCIA_SQLITE_ODBC_DRIVER "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"
#endif

// The columns of a receivables read: numbers, texts and dates.
const char *kReadAll =
    "select l.sequencial, l.numero, l.cliente, l.emissao, l.vencimento, l.valor, l.origem, l.usuario, l.criacao\n"
    "  from leitura l";

void check(sqlite3 *db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void buildFile(const std::string &path, int rows) {
    std::filesystem::remove(path);
    sqlite3 *db = nullptr;
    check(db, sqlite3_open(path.c_str(), &db));
    check(db, sqlite3_exec(db,
                           "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                           "create table leitura(sequencial NUMBER, numero VARCHAR2(20), cliente NUMBER, emissao DATE,"
                           " vencimento DATE, valor NUMBER(15,2), origem VARCHAR2(1), usuario VARCHAR2(30), criacao DATE);"
                           "begin;",
                           nullptr, nullptr, nullptr));
    sqlite3_stmt *insert = nullptr;
    check(db, sqlite3_prepare_v2(db, "insert into leitura values(?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr));
    const char *origins[] = {"F", "D", "M", "C", nullptr};
    for (int i = 1; i <= rows; ++i) {
        const double issued = db::toDateTime(2023, 1, 1) + i % 700;
        sqlite3_bind_int64(insert, 1, i);
        const std::string numero = "NF-" + std::to_string(100000 + i) + "/" + std::to_string(i % 12 + 1);
        sqlite3_bind_text(insert, 2, numero.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, i % 50000 + 1);
        const std::string emissao = db::formatIso(issued), vencimento = db::formatIso(issued + 30);
        sqlite3_bind_text(insert, 4, emissao.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, vencimento.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 6, (i % 100000) * 1.25 + 0.37);
        if (origins[i % 5]) sqlite3_bind_text(insert, 7, origins[i % 5], -1, SQLITE_STATIC);
        else sqlite3_bind_null(insert, 7);
        sqlite3_bind_text(insert, 8, i % 3 ? "OPERADOR" : "ADMINISTRADOR", -1, SQLITE_STATIC);
        const std::string criacao = db::formatIso(issued + 0.5 + (i % 3600) / 86400.0);
        sqlite3_bind_text(insert, 9, criacao.c_str(), -1, SQLITE_TRANSIENT);
        check(db, sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(db, sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

// Wall-clock and processor seconds of one piece of work: the machine is
// shared, so the processor time is the steadier measure.
struct Timing {
    double wall = 0, cpu = 0;
};

Timing timed(const std::function<void()> &work) {
    const std::clock_t start = std::clock();
    Timing t;
    t.wall = bench::secondsOf(work);
    t.cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Opens the statement on a connection and returns the time taken and the rows.
Timing timedRead(const char *connection, size_t &rows) {
    db::Query q(connection);
    q.setSqlText(kReadAll);
    const Timing t = timed([&] { q.open(); });
    rows = q.recordCount();
    return t;
}

// Fetches every row in blocks of 1024, each column as text, and drops it.
size_t bareOdbcRead(const std::string &connectionString, const std::string &statement) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR *)connectionString.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT))) {
        std::fprintf(stderr, "bare ODBC: cannot connect\n");
        std::exit(1);
    }
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    constexpr size_t kBlock = 1024, kWidth = 64, kColumns = 9;
    std::vector<char> buffers(kColumns * kBlock * kWidth);
    std::vector<SQLLEN> lengths(kColumns * kBlock);
    SQLULEN fetched = 0;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlock), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR *)statement.c_str(), SQL_NTS))) {
        std::fprintf(stderr, "bare ODBC: the statement failed\n");
        std::exit(1);
    }
    for (size_t c = 0; c < kColumns; ++c)
        SQLBindCol(stmt, static_cast<SQLUSMALLINT>(c + 1), SQL_C_CHAR, buffers.data() + c * kBlock * kWidth, kWidth,
                   lengths.data() + c * kBlock);
    size_t rows = 0;
    while (SQL_SUCCEEDED(SQLFetch(stmt))) rows += fetched;
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return rows;
}

}  // namespace

int main(int argc, char **argv) {
    int rows = 1000000, runs = 5;
    std::string keep, extra;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--rows") rows = std::atoi(argv[i + 1]);
        else if (a == "--runs") runs = std::atoi(argv[i + 1]);
        else if (a == "--keep") keep = argv[i + 1];
        else if (a == "--options") extra = argv[i + 1];
    }
    const auto folder = std::filesystem::temp_directory_path() / "conferencia-bench-odbc";
    std::filesystem::create_directories(folder);
    const std::string path = keep.empty() ? (folder / "leitura.db").string() : keep;
    if (keep.empty() || !std::filesystem::exists(path)) {
        std::printf("building %d rows in %s ...\n", rows, path.c_str());
        buildFile(path, rows);
    }

    // The embedded driver on the host's own sqlite3 connection (no login).
    auto embeddedDriver = db::registerEmbeddedDriver();
    sqlite3 *native = embeddedDriver->openNative(path);
    db::Database embedded("BENCH_EMBEDDED");
    const conferencia_db_handle handle = db::makeHostHandle(CONFERENCIA_KIND_SQLITE, native);
    embedded.attachHandle(&handle);

    // The ODBC driver on the same file; the statement needs no server object.
    auto odbcDriver = [](size_t blockRows) {
        db::odbc::OdbcOptions options;
        options.sqliteCatalog = std::make_shared<server::EmbeddedServer>();
        options.requireServerObjects = false;
        options.blockRows = blockRows;
        return std::make_shared<db::odbc::OdbcDriver>(options);
    };
    const std::string connectionString = std::string("Driver=") + CONFERENCIA_SQLITE_ODBC_DRIVER + ";Database=" + path + (extra.empty() ? "" : ";" + extra);
    db::registerDriver(odbcDriver(1024));
    db::Database odbc("BENCH_ODBC", db::odbc::kDriverName);
    odbc.setParams(db::ConnectionParams({std::string(db::odbc::kConnectionParam) + "=" + connectionString}));
    odbc.open();

    // The statement as the translation gives it to SQLite, for the bare loop.
    const std::string translated = "select sequencial, numero, cliente, emissao, vencimento, valor, origem, usuario, criacao from leitura";

    std::vector<double> wall[3], cpu[3];
    size_t embeddedRows = 0, odbcRows = 0, bareRows = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing t[3] = {timedRead("BENCH_EMBEDDED", embeddedRows), timedRead("BENCH_ODBC", odbcRows),
                             timed([&] { bareRows = bareOdbcRead(connectionString, translated); })};
        for (int k = 0; k < 3; ++k) {
            wall[k].push_back(t[k].wall);
            cpu[k].push_back(t[k].cpu);
        }
    }
    double w[3], c[3];
    for (int k = 0; k < 3; ++k) {
        w[k] = median(wall[k]);
        c[k] = median(cpu[k]);
    }
    std::printf("read %zu rows of 9 columns, median of %d alternating runs (wall clock / processor time):\n",
                embeddedRows, runs);
    std::printf("  embedded driver (Query)                       %6.3f s / %6.3f s\n", w[0], c[0]);
    std::printf("  ODBC driver (Query, blocks of 1024 rows)      %6.3f s / %6.3f s\n", w[1], c[1]);
    std::printf("  bare ODBC loop (SQLFetch only, nothing kept)  %6.3f s / %6.3f s\n", w[2], c[2]);
    std::printf("ratio ODBC / embedded: %.2f wall, %.2f processor (target <= 1.5)\n", w[1] / w[0], c[1] / c[0]);
    std::printf("ratio bare ODBC loop / embedded: %.2f wall, %.2f processor (the SQLite ODBC driver's own floor)\n",
                w[2] / w[0], c[2] / c[0]);
    std::printf("ratio ODBC driver / bare ODBC loop: %.2f wall, %.2f processor (what the layer adds: typing, keeping)\n",
                w[1] / w[2], c[1] / c[2]);
    if (embeddedRows != odbcRows || odbcRows != bareRows)
        std::printf("ROW COUNTS DIFFER: %zu, %zu, %zu\n", embeddedRows, odbcRows, bareRows);

    // The same through ODBC one row per fetch, to show what the blocks save.
    odbc.close();
    db::registerDriver(odbcDriver(1));
    odbc.open();
    size_t single = 0;
    const Timing oneByOne = timedRead("BENCH_ODBC", single);
    std::printf("(ODBC one row per fetch: %.3f s processor, %.2f x the embedded driver)\n", oneByOne.cpu, oneByOne.cpu / c[0]);

    odbc.close();
    embedded.close();
    sqlite3_close_v2(native);
    if (keep.empty()) std::filesystem::remove_all(folder);
    return 0;
}
