#pragma once
// A deterministic generator of the demo ERP database: several companies
// with their customers, suppliers, receivable and payable titles in every
// state, returns, advances and unidentified credits over some years, so
// that every tab of the consultation has rows for company 1 over the default
// period (today minus 30 days to today, base date today) and an aged tail
// before it; and company 1's books, posted from the same events by rules of
// their own, with a few planted faults.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace conferencia::server {

struct DemoUser {
    std::string name;      // stored in upper case
    std::string password;  // stored only as a salted hash
};

struct DemoOptions {
    uint64_t seed = 1;
    /// Number of receivable titles (norva_fin.titulo_receber); the other
    /// tables grow in proportion. At least kMinimumDemoScale.
    int64_t scale = 20000;
    /// Years of history up to the base date, 1 to kMaximumDemoYears.
    int years = 3;
    /// The base date the data is arranged around; the local date when empty.
    std::optional<std::chrono::sys_days> today;
    /// Seconds of the base date's day that have passed: no row is created
    /// later on it. When empty: the local time of day if `today` is empty
    /// too, else the whole day.
    std::optional<int> secondsPassedToday;
    /// Password of the role NORVA_USER. Required.
    std::string rolePassword;
    /// Users that may log in; usually at least one demo user.
    std::vector<DemoUser> users;
    /// The server's time zone as minutes east of UTC; this machine's current
    /// offset when empty, so that the server clock agrees with the local one.
    std::optional<int> timeZoneOffsetMinutes;
    /// Told as each stage of the writing begins: its number from 1, how
    /// many there are and what it writes ("títulos a receber").
    std::function<void(int stage, int stages, const std::string &what)> progress;
};

inline constexpr int64_t kMinimumDemoScale = 1000;
inline constexpr int kMaximumDemoYears = 10;

/// A fault planted in the books: from `day` on, the per-account summary
/// shows `difference` on `account` (finance less ledger, in the account's
/// natural sign).
struct DemoFault {
    std::chrono::sys_days day;
    std::string account;
    int64_t difference = 0;  // cents
    /// lancamento_faltando, conta_errada, sinal_invertido, baixa_sem_lancamento or centavo_arredondamento
    std::string kind;
    int list = 0;            // the list whose items the account holds
    std::string description;
};

/// Company 1's books at each of the last twelve month-ends before the base
/// date: the debit-positive balance of every account, those the lists
/// reconcile and their counterparts (banks, sales, ...); debits equal credits.
struct DemoBooks {
    struct MonthEnd {
        std::chrono::sys_days day;
        std::map<std::string, int64_t> balances;  // cents, by account code
    };
    std::vector<MonthEnd> monthEnds;  // oldest first
    std::set<std::string> reconciledAccounts;  // the accounts the lists reconcile
    std::map<std::string, std::string> descriptions;  // of the chart's accounts
    std::vector<DemoFault> faults;    // by date
    int64_t entries = 0;              // journal entries posted
};

/// The name `createDemoDatabase` builds the file under: `path` + ".partial".
std::filesystem::path demoPartialPath(const std::filesystem::path &path);

/// Writes a new database file at `path`, replacing any file there. The file
/// is built under demoPartialPath(path) and renamed at the end, so a
/// failure leaves no half-built file at `path`. The same seed, scale and
/// date give the same rows (password hashes differ: their salts are random).
/// Throws std::invalid_argument for an empty role password, a scale below
/// the minimum or years out of range, std::runtime_error when writing fails.
DemoBooks createDemoDatabase(const std::filesystem::path &path, const DemoOptions &options);

/// The local calendar date of this machine.
std::chrono::sys_days localToday();

}  // namespace conferencia::server
