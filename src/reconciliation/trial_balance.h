#pragma once
// The ledger side of the reconciliation: the balances of a trial balance
// ("balancete") the accountant exported, read with a column choice. Every
// row after the header that is not blank either becomes an account or is
// listed as a problem with its line number; nothing is skipped silently.

#include <filesystem>
#include <string>
#include <vector>

#include "reconciliation/column_choice.h"
#include "reconciliation/money.h"
#include "reconciliation/table_file.h"

namespace conferencia::reconciliation {

struct TrialBalanceAccount {
    int line = 0;
    std::string account;            // as written in the file
    std::string normalizedAccount;  // normalizeAccount(account)
    std::string description;
    Cents debitBalance = 0;         // debit positive, credit negative
    /// A group (synthetic) account: its code begins another account's code
    /// of the same file ("1.1.2" before "1.1.2.01"), so its balance is a
    /// total of accounts listed too. The summary leaves it out unless a list
    /// is kept on it.
    bool group = false;
};

struct ImportProblem {
    int line = 0;        // line or row number in the file
    std::string reason;  // Portuguese
};

struct TrialBalance {
    std::vector<TrialBalanceAccount> accounts;  // in file order, one per account
    std::vector<ImportProblem> problems;        // in file order
};

/// The accounts of `table` by `choice`. A row whose account cell is empty
/// and whose balance cells are empty too is blank and passes; anything else
/// that cannot be read (no account, unreadable amount or mark, an account
/// repeated) is a problem.
TrialBalance readTrialBalance(const Table &table, const ColumnChoice &choice);

/// Empty when some row of `table` reaches every column `choice` names (or
/// the table has no rows); otherwise one text, in Portuguese, naming the
/// columns that no row has and listing the columns the table has, with the
/// titles of the header row.
std::string missingColumnsText(const Table &table, const ColumnChoice &choice);

/// readTableFile then readTrialBalance; TableFileError when the file
/// cannot be read at all, or when the choice is not usable.
TrialBalance importTrialBalance(const std::filesystem::path &file, const ColumnChoice &choice);

/// "linha 12: valor ilegível \"12,3,4\"" for listing the problems.
std::string problemText(const ImportProblem &problem);

}  // namespace conferencia::reconciliation
