#pragma once
// The demo's books: a double-entry journal posted from the business events
// the generator decides (issues, receipts and payments, returns, bank
// credits and what identifies or reverses them) by posting rules of its
// own, kept as balances per account at each of the month-ends asked for.
// Nothing here reads the database.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::server {

/// Accounts of the lists that carry no account of their own, and the
/// counterparts of the postings (outside the consultation's lists).
namespace ledger_accounts {
inline constexpr const char *kSalesReturns = "2.1.1.05.0001";      // list 3
inline constexpr const char *kPurchaseReturns = "1.1.3.06.0001";   // list 5
inline constexpr const char *kAdvances = "2.1.3.01.0001";          // list 6
inline constexpr const char *kUnidentified = "2.1.3.02.0001";      // list 7
inline constexpr const char *kBank = "1.1.1.02.0001";
inline constexpr const char *kCheques = "1.1.2.04.0001";
inline constexpr const char *kPurchases = "1.1.4.01.0001";
inline constexpr const char *kRevenue = "4.1.1.01.0001";
inline constexpr const char *kReturnsOfSales = "4.1.2.01.0001";
inline constexpr const char *kInterestEarned = "4.2.1.01.0001";
inline constexpr const char *kDiscountsGranted = "4.2.2.01.0001";
inline constexpr const char *kInterestPaid = "4.2.2.02.0001";
}  // namespace ledger_accounts

/// One line of an entry: an account and its amount, debit positive.
struct Posting {
    std::string_view account;
    int64_t cents;
};

/// An entry of the journal: one date (days from the base date), its lines
/// adding up to zero.
struct JournalEntry {
    int day = 0;
    std::vector<Posting> lines;
};

/// Posting rules, one per kind of event; each entry balances.
namespace posting {
/// A receivable title issued: its account against sales.
JournalEntry receivableIssued(int day, std::string_view account, int64_t cents);
/// A receipt of `cents` of a title, with interest and discount; through the
/// bank, or taken from a bank credit's account (an advance or a credit
/// identified) when `fromCredit` is not empty.
JournalEntry receivableReceived(int day, std::string_view account, int64_t cents, int64_t interest, int64_t discount,
                                std::string_view fromCredit = {});
/// A payable title issued, one line per apportionment account.
JournalEntry payableIssued(int day, const std::vector<std::pair<std::string_view, int64_t>> &lines);
/// A payment of `paid` of a payable of `total`, apportioned over its lines
/// in proportion (the last line takes what rounding leaves), plus interest.
JournalEntry payablePaid(int day, const std::vector<std::pair<std::string_view, int64_t>> &lines, int64_t total,
                         int64_t paid, int64_t interest);
/// A sales-return bulletin owed to the customer, and a refund of it.
JournalEntry salesReturnOwed(int day, int64_t cents);
JournalEntry salesReturnRefunded(int day, int64_t cents);
/// A bank credit received into `creditAccount` (advances or unidentified).
JournalEntry creditReceived(int day, std::string_view creditAccount, int64_t cents);
/// Part of a credit settled by a pre-dated cheque.
JournalEntry creditByCheque(int day, std::string_view creditAccount, int64_t cents);
/// Part of a credit given back to the depositor, or a credit reversed in full.
JournalEntry creditGivenBack(int day, std::string_view creditAccount, int64_t cents);
}  // namespace posting

/// The journal's balances per account at each month-end (days from the
/// base date, ascending). An entry after the last month-end counts in none.
class DemoLedger {
public:
    explicit DemoLedger(std::vector<int> monthEnds);
    /// Throws std::logic_error for an entry that does not balance.
    void post(const JournalEntry &entry);

    const std::vector<int> &monthEnds() const { return monthEnds_; }
    /// Debit-positive balance of each account that moved by month-end k.
    std::map<std::string, int64_t> balancesAt(size_t k) const;
    int64_t entryCount() const { return entries_; }

private:
    std::vector<int> monthEnds_;
    // Per account, what the entries of each month (up to month-end k, after
    // k - 1) added.
    std::map<std::string, std::vector<int64_t>, std::less<>> moves_;
    int64_t entries_ = 0;
};

}  // namespace conferencia::server
