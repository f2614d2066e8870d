#pragma once
// The per-account summary: the open values of the seven lists added up per
// ledger account from the rows the tabs already hold (no statement runs),
// set against the trial balance's balance of each account.
//
// Lists 1, 2 and 4 carry the account on each row (list 4 one row per
// apportionment line with its open share); lists 3, 5, 6 and 7 go whole to
// the account assigned to them, or stay a line of their own while
// unassigned. Rows of lists 1, 2 and 4 without an account make a line per
// list too. Accounts only in the trial balance come with a zero finance side.
// Everything is added in whole cents, so the summary's list columns add up
// exactly to the tabs' totals.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "reconciliation/account_assignments.h"
#include "reconciliation/finance_lists.h"
#include "reconciliation/money.h"
#include "reconciliation/trial_balance.h"

namespace conferencia::db { class RowSet; }

namespace conferencia::reconciliation {

struct SummaryRow {
    enum class Kind {
        Account,         // a ledger account
        UnassignedList,  // the whole of list `list`, which has no account assigned
        WithoutAccount,  // the rows of list `list` whose account is empty
    };
    Kind kind = Kind::Account;
    int list = 0;                      // UnassignedList and WithoutAccount: the list
    std::string account;               // as first written (finance rows first, then the trial balance); empty unless Account
    std::string normalizedAccount;
    std::string description;           // the trial balance's, else the lists'; for the other kinds a text naming the list
    NaturalSide side = NaturalSide::Debit;
    std::array<Cents, kListCount> listValues{};  // open values as the tabs show them
    Cents financeTotal = 0;            // the list values in the account's natural sign
    Cents ledgerBalance = 0;           // the trial balance's balance in the account's natural sign
    Cents difference = 0;              // financeTotal - ledgerBalance
    bool inTrialBalance = false;
    /// The lists that put anything on the row (for opening their tabs).
    std::vector<int> sourceLists;

    bool differs() const { return isDifference(difference); }
};

struct Summary {
    std::vector<SummaryRow> rows;  // accounts in code order, then the lines without account in list order
    std::array<Cents, kListCount> listTotals{};
    Cents financeTotal = 0;
    Cents ledgerTotal = 0;
    Cents differenceTotal = 0;
    int differingRows = 0;
    bool hasTrialBalance = false;

    bool anyDifference() const { return differingRows > 0; }
};

/// Collects the lists' rows one tab at a time, so a caller that frees each
/// tab's rows once used (the batch export) can feed it as it goes.
class SummaryBuilder {
public:
    /// Adds the rows of list `list` (1..7) as the tab's query fetched them;
    /// fields are found by name without regard to case. A list added twice
    /// replaces its first rows; rows without columns (a closed query) count
    /// as a tab not run. std::invalid_argument when a needed field is missing.
    void addList(int list, const db::RowSet &rows);
    /// The summary against `trialBalance` (nullptr: no ledger side yet, every
    /// balance zero).
    Summary build(const AccountAssignments &assignments, const TrialBalance *trialBalance) const;

private:
    struct ListAccount {
        std::string account;      // as first written
        std::string description;  // the first non-empty one the rows carry
        Cents value = 0;
    };
    struct ListRows {
        bool added = false;
        size_t rowCount = 0;
        Cents total = 0;
        std::map<std::string, ListAccount> accounts;  // by normalized code; "" holds rows without account
    };
    std::array<ListRows, kListCount> lists_;
};

/// All seven tabs at once; index k holds list k + 1's rows (nullptr: the
/// tab holds nothing yet).
Summary buildSummary(const std::array<const db::RowSet *, kListCount> &tabs, const AccountAssignments &assignments,
                     const TrialBalance *trialBalance);

}  // namespace conferencia::reconciliation
