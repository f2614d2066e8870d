#pragma once
// The faults demo-db planted in its books, read from the manifest beside
// the database (NAME.falhas.csv): what a test expects the per-account
// summary to show at a month-end, taken from the manifest and not from
// the code that compares.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace conferencia::testing {

struct ManifestFault {
    std::string date;     // yyyy-mm-dd
    std::string account;
    long long cents = 0;  // finance less ledger
    std::string kind;
    int list = 0;
};

/// The manifest's lines; an unreadable file or line fails the calling test (ADD_FAILURE).
std::vector<ManifestFault> readDemoFaults(const std::string &manifest);

/// The difference per account that the summary shows at `monthEnd`
/// (yyyy-mm-dd): the faults of that day and before, added up.
std::map<std::string, long long> differencesAt(const std::vector<ManifestFault> &faults, const std::string &monthEnd);

/// The month-end files beside the demo database `database`
/// (NAME.balancete-yyyy-mm-dd.csv), oldest first, as (date, path).
std::vector<std::pair<std::string, std::string>> demoTrialBalances(const std::string &database);

}  // namespace conferencia::testing
