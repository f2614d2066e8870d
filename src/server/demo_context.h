#pragma once
// Shared state of one run of the demo generator: the connection being
// filled, the random sequence, the calendar around the base date and what
// the earlier steps created that later steps refer to.

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo_database.h"
#include "demo_ledger.h"
#include "demo_random.h"
#include "sqlite_statement.h"

namespace conferencia::server::demo {

/// Dates as text in the server's format, by offset in days from the base date.
class DemoCalendar {
public:
    /// Offsets from `first` to +400 days. Rows created on the base date get
    /// times of day up to `latestSecondsToday`, so none is created after the
    /// moment the demo is.
    DemoCalendar(std::chrono::sys_days today, int first, int latestSecondsToday);
    /// 'YYYY-MM-DD 00:00:00' of today + offset.
    const std::string &date(int offset) const;
    /// The same day at a time of day given in seconds.
    std::string dateTime(int offset, int secondsOfDay) const;
    /// When a row of an event on day `offset` was created: that day, or the
    /// base date for an event dated after it (a receipt keyed in ahead).
    std::string createdAt(int offset, int secondsOfDay) const;
    /// The last day of the month of today + offset, as an offset.
    int monthEnd(int offset) const;
    /// The last `count` month-ends before today, oldest first.
    std::vector<int> monthEndsBefore(int count) const;
    std::chrono::sys_days day(int offset) const { return today_ + std::chrono::days(offset); }

private:
    std::chrono::sys_days today_;
    int first_;
    int latestSecondsToday_;
    std::vector<std::string> texts_;
};

/// The default period is the last kDefaultPeriodDays days up to the base
/// date; most of what is open at the base date was issued within it, the
/// rest is the aged tail of the years before.
inline constexpr int kDefaultPeriodDays = 30;

inline bool recent(int day) { return day >= -kDefaultPeriodDays; }

/// The trial balances come at the last kMonthEnds month-ends.
inline constexpr int kMonthEnds = 12;

/// When, in days from the base date and seconds of the day, an item was created.
struct EventTime {
    int day;
    int seconds;
};

struct Company {
    int code;
    double share;  // part of the generated rows that belong to it
};

/// The faults planted in the books, one of each kind, each on the first
/// event that fits on or after its day.
enum class FaultKind { MissingPosting, WrongAccount, ReversedSign, SettlementNotPosted, RoundingCent };
inline constexpr int kFaultKinds = 5;

struct FaultPlan {
    std::array<int, kFaultKinds> fromDay{};
    std::array<bool, kFaultKinds> planted{};
    int lastDay = 0;  // the last month-end: a fault after it would show in no trial balance
    bool wants(FaultKind kind, int day) const {
        const auto k = static_cast<size_t>(kind);
        return !planted[k] && day >= fromDay[k] && day <= lastDay;
    }
};

struct DemoContext {
    DemoContext(sqlite3 *database, uint64_t seed, std::chrono::sys_days today, int64_t rowScale, int years,
                int latestSecondsToday);

    sqlite3 *db;
    DemoRandom rng;
    int historyDays;  // items are issued over the days from -historyDays + 1 to 0
    DemoCalendar calendar;
    int64_t scale;
    std::vector<int> monthEnds;  // the trial balances' dates, oldest first
    DemoLedger ledger;           // company 1's books
    FaultPlan faultPlan;
    std::vector<DemoFault> faults;

    std::vector<Company> companies;
    int64_t customerCount = 0;
    int64_t supplierCount = 0;
    int64_t productCount = 0;
    std::vector<std::string> receivableAccounts;   // of titles not of origin 'D'
    std::vector<std::string> otherReceivableAccounts;  // origin 'D', the last not in the chart
    std::map<std::string, std::string> accountDescriptions;  // the chart
    std::vector<std::string> expenseAccounts;      // apportionment lines, all in the chart
    std::map<int, std::vector<int64_t>> bankAccountsByCompany;

    // Next free keys.
    int64_t nextTitleReceivable = 1;
    int64_t nextReceipt = 1;
    int64_t nextBankMovement = 1;

    int pickCompany();
    /// When the position-th (from 0) of count items was created, the items
    /// spread evenly over the history up to the base date with inPeriodShare
    /// of them in the default period, in chronological order. Items keyed in
    /// that order have keys that follow their dates, as an ERP that numbers
    /// items as they are created gives them: a period's items are a run of keys.
    EventTime orderedEventTime(double inPeriodShare, int64_t position, int64_t count) const;
    /// Posts to company 1's books; other companies keep none here.
    void post(int company, const JournalEntry &entry) {
        if (company == 1) ledger.post(entry);
    }
    /// Records a fault planted on `day`: the difference it makes on `account`.
    void plant(FaultKind kind, int day, std::string account, int64_t difference, std::string kindName, int list,
               std::string description) {
        faultPlan.planted[static_cast<size_t>(kind)] = true;
        faults.push_back({calendar.day(day), std::move(account), difference, std::move(kindName), list,
                          std::move(description)});
    }
    bool inChart(const std::string &account) const { return accountDescriptions.count(account) != 0; }
    int64_t pickCustomer();  // now and then one that does not exist
    int64_t pickExistingCustomer() { return rng.between(1, customerCount); }
    std::string pickUser();
    int workingSeconds() { return static_cast<int>(rng.between(8 * 3600, 18 * 3600)); }
};

/// A receivable title with its receipts, shared by the steps that create titles.
struct ReceivableTitle {
    int64_t seq;
    int company;
    std::string origin;  // empty for none
    int64_t especie;
    std::string account;
    std::string number;
    int64_t customer;
    int issueDay;
    int dueDay;
    int64_t cents;
    std::optional<int> settledDay;
    std::optional<int> createdSeconds;  // time of day of creation; drawn when not given
    bool mayCarryFault = false;         // a title of the billing run, where the books' faults are planted
};

struct Receipt {
    int64_t titleSeq;
    std::optional<int64_t> bankMovement;
    int day;
    int64_t cents;         // what the receipt settles of the title
    int64_t interestCents = 0;
    int64_t discountCents = 0;
    /// The account of the bank credit the receipt identifies, if any.
    std::string_view creditAccount = {};
};

/// Prepared inserts for titles and receipts, reused across the steps.
class ReceivableWriter {
public:
    explicit ReceivableWriter(DemoContext &ctx);
    /// Writes the title and posts its issue.
    void title(const ReceivableTitle &title);
    /// Writes a receipt of the title written last and posts it. Returns the receipt's key.
    int64_t receipt(const Receipt &receipt);

private:
    void postIssue(const ReceivableTitle &t);
    DemoContext &ctx_;
    // The title written last, for its receipts' postings.
    int64_t lastSeq_ = 0;
    int lastCompany_ = 0;
    std::string lastAccount_;
    std::string lastNumber_;
    bool lastPosted_ = false;
    bool lastMayCarryFault_ = false;
    SqliteStatement insertTitle_;
    SqliteStatement insertReceipt_;
};

inline double money(int64_t cents) { return static_cast<double>(cents) / 100.0; }

void writeReferenceData(DemoContext &ctx, int timeZoneOffsetMinutes);
void writeCredits(DemoContext &ctx, ReceivableWriter &writer);
void writePurchaseReturns(DemoContext &ctx, ReceivableWriter &writer);
void writeReceivableTitles(DemoContext &ctx, ReceivableWriter &writer);
void writePayableTitles(DemoContext &ctx);
void writeSalesReturns(DemoContext &ctx);

}  // namespace conferencia::server::demo
