#pragma once
// The per-account summary: the open values of the seven lists added up per
// ledger account from the rows the tabs already hold (no statement runs),
// set against the trial balance's balance of each account.
//
// Lists 1, 2 and 4 carry the account on each row (list 4 one row per
// apportionment line with its open share); lists 3, 5, 6 and 7 go whole to
// the account assigned to them, or stay a line of their own while
// unassigned. Rows of lists 1, 2 and 4 without an account make a line per
// list too. An account only in the trial balance that is assigned to a list
// comes with a zero finance side and is compared; one that no list reaches
// (not assigned, holding no list's item: banks, revenue, expenses) is outside
// the reconciliation, listed apart and never a difference, so a full trial
// balance can be read as the accounting system exports it.
// Everything is added in whole cents, so the summary's list columns add up
// exactly to the tabs' totals, but for list 5: a refund whose receivable
// title is on list 1 or 2 counts there, on the title's own account, and
// leaves list 5 (each open receivable once).
//
// Beside it, the aging: each item's open value by days past due at the base
// date (finance_lists.h says which date each list counts from).

#include <array>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/db/date_time.h"

#include "reconciliation/account_assignments.h"
#include "reconciliation/finance_lists.h"
#include "reconciliation/money.h"
#include "reconciliation/trial_balance.h"

namespace conferencia::db { class RowSet; }

namespace conferencia::reconciliation {

/// Aging buckets: "A vencer" (due on the base date or later), 1–30, 31–60,
/// 61–90, 91–180, 181–365 and more than 365 days past due.
inline constexpr int kAgingBucketCount = 7;
using Aging = std::array<Cents, kAgingBucketCount>;

/// The bucket's caption ("A vencer", "1–30", ..., "Mais de 365").
const char *agingBucketCaption(int bucket);

/// The bucket of an item `daysPastDue` days past due (base date minus due
/// date; 0 or less: not yet due).
int agingBucket(long long daysPastDue);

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
    Aging aging{};                     // financeTotal by days past due (adds up to it)
    bool inTrialBalance = false;
    /// The lists that put anything on the row (for opening their tabs).
    std::vector<int> sourceLists;

    bool differs() const { return isDifference(difference); }
};

/// What the lines of one natural side add up to, each in that side's sign.
struct SideTotals {
    int rows = 0;
    Cents finance = 0;
    Cents ledger = 0;
    Cents difference = 0;
};

struct Summary {
    std::vector<SummaryRow> rows;  // accounts in code order, then the lines without account in list order
    /// The trial balance's accounts no list reaches, in code order: no
    /// finance side, no difference; the side of their balance.
    std::vector<SummaryRow> outside;
    /// The compared lines by natural side: [0] debit, [1] credit. Adding the
    /// two sides together would net receivables against payables.
    std::array<SideTotals, 2> sideTotals{};
    /// The ledger balance of the accounts outside, by the side of their balance.
    std::array<SideTotals, 2> outsideTotals{};
    std::array<Cents, kListCount> listTotals{};
    std::array<Aging, kListCount> listAging{};  // each adds up to its list total
    /// Refunds of list 5 left out because their title is on list 1 or 2.
    int refundsOnTitleLists = 0;
    Cents refundsOnTitleListsValue = 0;
    Cents financeTotal = 0;
    Cents ledgerTotal = 0;
    Cents differenceTotal = 0;
    int differingRows = 0;
    bool hasTrialBalance = false;

    bool anyDifference() const { return differingRows > 0; }
};

/// Index of `side` in Summary::sideTotals.
inline size_t sideIndex(NaturalSide side) { return side == NaturalSide::Debit ? 0 : 1; }

/// Collects the lists' rows one tab at a time, so a caller that frees each
/// tab's rows once used (the batch export) can feed it as it goes.
class SummaryBuilder {
public:
    /// The base date the aging counts the days to; without one (the default)
    /// every item is placed in "A vencer". Set before adding lists.
    void setBaseDate(db::DateTime baseDate) { baseDate_ = baseDate; }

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
        Aging aging{};
    };
    // A refund of list 5 with its title's key, held apart until the title
    // lists are known.
    struct Refund {
        long long titleKey;
        Cents value;
        int bucket;
    };
    struct ListRows {
        bool added = false;
        size_t rowCount = 0;
        Cents total = 0;           // list 5: without the refunds held apart
        Aging aging{};
        std::map<std::string, ListAccount> accounts;  // by normalized code; "" holds rows without account
        std::unordered_set<long long> titleKeys;      // lists 1 and 2
        std::vector<Refund> refunds;                  // list 5
    };
    int bucketOf(const db::RowSet &rows, size_t row, int dateColumn) const;

    std::array<ListRows, kListCount> lists_;
    std::optional<db::DateTime> baseDate_;
};

/// All seven tabs at once; index k holds list k + 1's rows (nullptr: the
/// tab holds nothing yet).
Summary buildSummary(const std::array<const db::RowSet *, kListCount> &tabs, const AccountAssignments &assignments,
                     const TrialBalance *trialBalance, std::optional<db::DateTime> baseDate = std::nullopt);

}  // namespace conferencia::reconciliation
