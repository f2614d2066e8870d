#pragma once
// The ledger account each list without an account column (3, 5, 6, 7)
// is reconciled against, and the remembered column choice of the trial
// balance, per company in the system's settings:
//   conciliacao.<empresa>.lista<n>=<conta>
//   conciliacao.<empresa>.colunas=<columnChoiceText>

#include <array>
#include <optional>
#include <string>

#include "reconciliation/column_choice.h"
#include "reconciliation/finance_lists.h"

namespace conferencia::data { class Settings; }

namespace conferencia::reconciliation {

struct AccountAssignments {
    /// Index k: the account of list k + 1; empty when unassigned (always
    /// empty for lists 1, 2 and 4).
    std::array<std::string, kListCount> accounts;

    const std::string &account(int list) const { return accounts.at(static_cast<size_t>(list - 1)); }
    /// std::invalid_argument for a list that has its own account column or
    /// an account without digits; an empty account unassigns.
    void assign(int list, std::string account);
    bool operator==(const AccountAssignments &) const = default;
};

struct ReconciliationSettings {
    AccountAssignments assignments;
    std::optional<ColumnChoice> columns;
    /// The last trial balance file imported, where the next import starts.
    std::string trialBalanceFile;
    bool operator==(const ReconciliationSettings &) const = default;
};

/// What the settings hold for the company (code rounded to an integer);
/// values that cannot be used are left out.
ReconciliationSettings loadReconciliationSettings(const data::Settings &settings, double company);

/// Puts the company's values in `settings` (the caller saves the file);
/// an unassigned list and a missing column choice remove their keys.
void storeReconciliationSettings(data::Settings &settings, double company, const ReconciliationSettings &values);

}  // namespace conferencia::reconciliation
