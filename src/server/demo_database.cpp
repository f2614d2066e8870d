#include "demo_database.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "demo_context.h"
#include "server_credentials.h"
#include "server_schema.h"
#include "server_sequences.h"
#include "sqlite_statement.h"

namespace conferencia::server {

namespace {

int localUtcOffsetMinutes() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, so -10800 gives -180 minutes.
    return static_cast<int>(local.tm_gmtoff / 60);
}

// One title that the online posting refuses (its account is not in the
// chart), so that NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(1, today) fails
// with CTB_ONLINE on any demo database.
void writePostingProblem(demo::DemoContext &ctx, demo::ReceivableWriter &writer) {
    demo::ReceivableTitle t;
    t.seq = ctx.nextTitleReceivable++;
    t.company = 1;
    t.origin = "D";
    t.especie = 1;
    // writeChartOfAccounts appends the missing account last, which is why back() finds it.
    t.account = ctx.otherReceivableAccounts.back();
    t.number = "D9999999/1";
    t.customer = 1;
    t.issueDay = 0;
    t.dueDay = 30;
    t.cents = 1234'56;
    writer.title(t);
}

struct SqliteFile {
    sqlite3 *db = nullptr;
    ~SqliteFile() { sqlite3_close(db); }
};

// The accounts the lists reconcile: the chart's receivable and expense
// accounts and those of the lists without an account column.
bool reconciled(const demo::DemoContext &ctx, const std::string &account) {
    using namespace ledger_accounts;
    return ctx.inChart(account) || account == kSalesReturns || account == kPurchaseReturns || account == kAdvances ||
           account == kUnidentified;
}

DemoBooks books(const demo::DemoContext &ctx, std::chrono::sys_days today) {
    DemoBooks b;
    for (size_t k = 0; k < ctx.monthEnds.size(); ++k) {
        DemoBooks::MonthEnd end{today + std::chrono::days(ctx.monthEnds[k]), {}};
        end.balances = ctx.ledger.balancesAt(k);
        for (const auto &[account, balance] : end.balances)
            if (reconciled(ctx, account)) b.reconciledAccounts.insert(account);
        b.monthEnds.push_back(std::move(end));
    }
    b.descriptions = ctx.accountDescriptions;
    b.faults = ctx.faults;
    std::stable_sort(b.faults.begin(), b.faults.end(),
                     [](const DemoFault &x, const DemoFault &y) { return x.day < y.day; });
    b.entries = ctx.ledger.entryCount();
    return b;
}

int localSecondsToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

DemoBooks fill(sqlite3 *db, const DemoOptions &options, std::chrono::sys_days today) {
    execSql(db,
            "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
            " PRAGMA temp_store=MEMORY; PRAGMA cache_size=-200000;");
    // The stages as the user sees them; the receivable titles take most of the time.
    int stage = 0;
    const auto begin = [&](const std::string &what) {
        if (options.progress) options.progress(++stage, 9, what);
    };
    begin("tabelas");
    createSharedTables(db);
    execSql(db, "BEGIN");
    demo::DemoContext ctx(db, options.seed, today, options.scale, options.years,
                          options.secondsPassedToday.value_or(options.today ? 24 * 3600 - 1 : localSecondsToday()));
    begin("empresas, clientes, fornecedores e plano de contas");
    writeReferenceData(ctx, options.timeZoneOffsetMinutes.value_or(localUtcOffsetMinutes()));
    {
        demo::ReceivableWriter writer(ctx);
        begin("créditos e adiantamentos");
        writePostingProblem(ctx, writer);
        writeCredits(ctx, writer);
        begin("devoluções de compras");
        writePurchaseReturns(ctx, writer);
        begin("títulos a receber");
        writeReceivableTitles(ctx, writer);
    }
    begin("títulos a pagar");
    writePayableTitles(ctx);
    begin("devoluções de vendas");
    writeSalesReturns(ctx);
    begin("usuários");
    setRolePassword(db, "NORVA_USER", options.rolePassword);
    for (const auto &user : options.users) setUserPassword(db, user.name, user.password);
    execSql(db, "COMMIT");
    begin("índices");
    createIndexes(db);
    return books(ctx, today);
}

}  // namespace

std::chrono::sys_days localToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::sys_days{std::chrono::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
}

std::filesystem::path demoPartialPath(const std::filesystem::path &path) {
    std::filesystem::path partial = path;
    partial += ".partial";
    return partial;
}

DemoBooks createDemoDatabase(const std::filesystem::path &path, const DemoOptions &options) {
    if (options.rolePassword.empty()) throw std::invalid_argument("the demo database needs a role password");
    if (options.scale < kMinimumDemoScale)
        throw std::invalid_argument("the demo scale must be at least " + std::to_string(kMinimumDemoScale));
    if (options.years < 1 || options.years > kMaximumDemoYears)
        throw std::invalid_argument("the demo's years must be 1 to " + std::to_string(kMaximumDemoYears));

    const std::filesystem::path partial = demoPartialPath(path);
    std::filesystem::remove(partial);
    try {
        DemoBooks result;
        {
            SqliteFile file;
            if (sqlite3_open(partial.c_str(), &file.db) != SQLITE_OK)
                throw std::runtime_error("cannot create " + partial.string() + ": " + sqlite3_errmsg(file.db));
            result = fill(file.db, options, options.today.value_or(localToday()));
        }
        std::filesystem::rename(partial, path);
        // The sequences of a database replaced start again after its keys.
        std::filesystem::remove(sequenceStateFile(path.string()));
        return result;
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

}  // namespace conferencia::server
