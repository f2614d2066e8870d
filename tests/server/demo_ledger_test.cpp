// The demo's posting rules and its balances at month-ends, on hand-made
// events: what an accountant writes for each, debit positive.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "server/demo_ledger.h"

namespace conferencia::server::testing {
namespace {

using namespace ledger_accounts;

std::map<std::string, int64_t> lines(const JournalEntry &e) {
    std::map<std::string, int64_t> out;
    for (const Posting &p : e.lines) out[std::string(p.account)] += p.cents;
    return out;
}

struct RuleCase {
    const char *name;
    JournalEntry entry;
    std::map<std::string, int64_t> expected;
};

TEST(DemoPostingRules, EachEventPostsWhatTheAccountantWrites) {
    const std::vector<std::pair<std::string_view, int64_t>> twoLines = {{"3.1.1.01.0001", 600'00}, {"3.2.1.01.0001", 400'00}};
    const RuleCase cases[] = {
        {"receivable issued", posting::receivableIssued(-3, "1.1.2.01.0001", 1000'00),
         {{"1.1.2.01.0001", 1000'00}, {kRevenue, -1000'00}}},
        {"received late with interest", posting::receivableReceived(-1, "1.1.2.01.0001", 1000'00, 10'00, 0),
         {{"1.1.2.01.0001", -1000'00}, {kBank, 1010'00}, {kInterestEarned, -10'00}}},
        {"received early with a discount", posting::receivableReceived(-1, "1.1.2.01.0001", 1000'00, 0, 20'00),
         {{"1.1.2.01.0001", -1000'00}, {kBank, 980'00}, {kDiscountsGranted, 20'00}}},
        {"received from an advance", posting::receivableReceived(-1, "1.1.2.01.0001", 300'00, 0, 0, kAdvances),
         {{"1.1.2.01.0001", -300'00}, {kAdvances, 300'00}}},
        {"payable over two accounts", posting::payableIssued(-5, twoLines),
         {{"3.1.1.01.0001", -600'00}, {"3.2.1.01.0001", -400'00}, {kPurchases, 1000'00}}},
        {"half of it paid, with interest", posting::payablePaid(-2, twoLines, 1000'00, 500'00, 5'00),
         {{"3.1.1.01.0001", 300'00}, {"3.2.1.01.0001", 200'00}, {kInterestPaid, 5'00}, {kBank, -505'00}}},
        // 100.01 over 60/40: 60.00 on the first line, the last takes the cent rounding left.
        {"an odd payment's cent on the last line", posting::payablePaid(-2, twoLines, 1000'00, 100'01, 0),
         {{"3.1.1.01.0001", 60'00}, {"3.2.1.01.0001", 40'01}, {kBank, -100'01}}},
        {"sales return owed", posting::salesReturnOwed(-4, 250'00), {{kReturnsOfSales, 250'00}, {kSalesReturns, -250'00}}},
        {"sales return refunded", posting::salesReturnRefunded(-4, 100'00), {{kSalesReturns, 100'00}, {kBank, -100'00}}},
        {"advance received", posting::creditReceived(-9, kAdvances, 800'00), {{kBank, 800'00}, {kAdvances, -800'00}}},
        {"credit settled by a cheque", posting::creditByCheque(-8, kUnidentified, 50'00),
         {{kUnidentified, 50'00}, {kCheques, -50'00}}},
        {"credit given back", posting::creditGivenBack(-7, kUnidentified, 75'00), {{kUnidentified, 75'00}, {kBank, -75'00}}},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(c.entry), c.expected);
        int64_t sum = 0;
        for (const Posting &p : c.entry.lines) sum += p.cents;
        EXPECT_EQ(sum, 0) << "the entry balances";
    }
}

TEST(DemoLedger, AMonthEndHoldsWhatWasPostedOnOrBeforeItAndTheBooksBalance) {
    DemoLedger ledger({-40, -10});
    ledger.post(posting::receivableIssued(-60, "1.1.2.01.0001", 100'00));  // before the first month-end
    ledger.post(posting::receivableIssued(-40, "1.1.2.01.0001", 20'00));   // on it
    ledger.post(posting::receivableReceived(-39, "1.1.2.01.0001", 50'00, 0, 0));  // the day after
    ledger.post(posting::receivableIssued(-5, "1.1.2.01.0001", 7'00));     // after the last: in none
    EXPECT_EQ(ledger.balancesAt(0).at("1.1.2.01.0001"), 120'00);
    EXPECT_EQ(ledger.balancesAt(1).at("1.1.2.01.0001"), 70'00);
    EXPECT_EQ(ledger.entryCount(), 4);
    for (size_t k = 0; k < 2; ++k) {
        int64_t sum = 0;
        for (const auto &[account, balance] : ledger.balancesAt(k)) sum += balance;
        EXPECT_EQ(sum, 0) << "debits equal credits at month-end " << k;
    }
}

TEST(DemoLedger, RefusesAnEntryThatDoesNotBalance) {
    DemoLedger ledger({-1});
    EXPECT_THROW(ledger.post({-3, {{"1.1.2.01.0001", 100}, {kRevenue, -99}}}), std::logic_error);
    EXPECT_EQ(ledger.entryCount(), 0);
    EXPECT_TRUE(ledger.balancesAt(0).empty());
}

}  // namespace
}  // namespace conferencia::server::testing
