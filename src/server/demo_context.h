#pragma once
// Shared state of one run of the demo generator: the connection being
// filled, the random sequence, the calendar around the base date and what
// the earlier steps created that later steps refer to.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "demo_random.h"
#include "sqlite_statement.h"

namespace conferencia::server::demo {

/// Dates as text in the server's format, by offset in days from the base date.
class DemoCalendar {
public:
    explicit DemoCalendar(std::chrono::sys_days today);
    /// 'YYYY-MM-DD 00:00:00' of today + offset (offset within -1000 .. +400).
    const std::string &date(int offset) const;
    /// The same day at a time of day given in seconds.
    std::string dateTime(int offset, int secondsOfDay) const;

private:
    static constexpr int kFirst = -1000;
    std::vector<std::string> texts_;
};

/// The default period is the last kDefaultPeriodDays days up to the base date.
/// Whatever is still open at the base date was issued (or received) within
/// it, so that every period that takes it in shows the same open items, the
/// ones a ledger at the base date holds.
inline constexpr int kDefaultPeriodDays = 30;

inline bool mayStayOpen(int day) { return day >= -kDefaultPeriodDays; }

/// When, in days from the base date and seconds of the day, an item was created.
struct EventTime {
    int day;
    int seconds;
};

struct Company {
    int code;
    double share;  // part of the generated rows that belong to it
};

struct DemoContext {
    DemoContext(sqlite3 *database, uint64_t seed, std::chrono::sys_days today, int64_t rowScale)
        : db(database), rng(seed), calendar(today), scale(rowScale) {}

    sqlite3 *db;
    DemoRandom rng;
    DemoCalendar calendar;
    int64_t scale;

    std::vector<Company> companies;
    int64_t customerCount = 0;
    int64_t supplierCount = 0;
    int64_t productCount = 0;
    std::vector<std::string> receivableAccounts;   // of titles not of origin 'D'
    std::vector<std::string> otherReceivableAccounts;  // origin 'D', some not in the chart
    std::vector<std::string> expenseAccounts;      // apportionment lines, all in the chart
    std::map<int, std::vector<int64_t>> bankAccountsByCompany;

    // Next free keys.
    int64_t nextTitleReceivable = 1;
    int64_t nextReceipt = 1;
    int64_t nextBankMovement = 1;

    int pickCompany();
    /// When the position-th (from 0) of count items was created, the items
    /// spread evenly over the year up to the base date with inPeriodShare of
    /// them in the default period, in chronological order. Items keyed in that
    /// order have keys that follow their dates, as an ERP that numbers items as
    /// they are created gives them: a period's items are a run of keys.
    static EventTime orderedEventTime(double inPeriodShare, int64_t position, int64_t count);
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
};

struct Receipt {
    int64_t titleSeq;
    std::optional<int64_t> bankMovement;
    int day;
    int64_t cents;         // what the receipt settles of the title
    int64_t interestCents = 0;
    int64_t discountCents = 0;
};

/// Prepared inserts for titles and receipts, reused across the steps.
class ReceivableWriter {
public:
    explicit ReceivableWriter(DemoContext &ctx);
    void title(const ReceivableTitle &title);
    /// Returns the receipt's key.
    int64_t receipt(const Receipt &receipt);

private:
    DemoContext &ctx_;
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
