#pragma once
// The trial balance that comes with the demo database: the ledger as it
// would be if every open item of company 1 at the demo's base date were
// posted, with a few deliberate differences an accountant meets (a missing
// posting, a title posted to the wrong account, a rounding cent), and the
// map of lists 3, 5, 6 and 7 to their ledger accounts.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "reconciliation/map_file.h"

namespace conferencia::cli {

struct DemoReconciliation {
    std::filesystem::path trialBalanceFile;  // beside the database: NAME.balancete.csv
    std::filesystem::path mapFile;           // NAME.mapa.txt
    reconciliation::ReconciliationSettings settings;
    /// One line per deliberate difference, in the user's words.
    std::vector<std::string> differences;
};

/// The files' paths for a demo database at `database`.
std::filesystem::path demoTrialBalancePath(const std::filesystem::path &database);
std::filesystem::path demoMapPath(const std::filesystem::path &database);

/// Runs the consultation of company 1 on the default period around `today`
/// (today - 30 to today, base today) on the demo database and writes the
/// trial balance and the map beside it. Whatever the demo has open at
/// `today` lies in that period, so the ledger agrees with every period that
/// takes it in (a month, a year) at the base date `today`.
DemoReconciliation writeDemoReconciliation(const std::filesystem::path &database, std::chrono::sys_days today);

}  // namespace conferencia::cli
