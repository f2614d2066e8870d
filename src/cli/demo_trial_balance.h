#pragma once
// The files that come with the demo database: company 1's trial balance at
// each of the last twelve month-ends, from the demo's own books (posted
// from the business events, never from the consultation), with the faults
// planted in them; the manifest of those faults; and the map of lists 3,
// 5, 6 and 7 to their ledger accounts.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "reconciliation/map_file.h"
#include "server/demo_database.h"

namespace conferencia::cli {

struct DemoReconciliation {
    /// NAME.balancete-AAAA-MM-DD.csv, oldest first.
    std::vector<std::filesystem::path> trialBalanceFiles;
    std::filesystem::path faultsFile;  // NAME.falhas.csv
    std::filesystem::path mapFile;     // NAME.mapa.txt
    reconciliation::ReconciliationSettings settings;
};

/// The files' paths for a demo database at `database`.
std::filesystem::path demoTrialBalancePath(const std::filesystem::path &database, std::chrono::sys_days monthEnd);
std::filesystem::path demoFaultsPath(const std::filesystem::path &database);
std::filesystem::path demoMapPath(const std::filesystem::path &database);

/// The month-ends whose trial balances come with a demo of base date
/// `today`: the last twelve before it, oldest first.
std::vector<std::chrono::sys_days> demoMonthEnds(std::chrono::sys_days today);

/// Writes the trial balances, the manifest and the map beside `database`.
DemoReconciliation writeDemoReconciliation(const std::filesystem::path &database, const server::DemoBooks &books);

/// The manifest's text: a header and one line per fault and account,
/// "data;conta;diferenca;tipo;lista;descricao", dates as yyyy-mm-dd and
/// the difference (finance less ledger) in Brazilian format.
std::string demoFaultsCsv(const std::vector<server::DemoFault> &faults);

}  // namespace conferencia::cli
