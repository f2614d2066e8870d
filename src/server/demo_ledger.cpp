#include "demo_ledger.h"

#include <algorithm>
#include <stdexcept>

namespace conferencia::server {

namespace posting {

using namespace ledger_accounts;

JournalEntry receivableIssued(int day, std::string_view account, int64_t cents) {
    return {day, {{account, cents}, {kRevenue, -cents}}};
}

JournalEntry receivableReceived(int day, std::string_view account, int64_t cents, int64_t interest, int64_t discount,
                                std::string_view fromCredit) {
    JournalEntry e{day, {{account, -cents}}};
    if (!fromCredit.empty()) e.lines.push_back({fromCredit, cents + interest - discount});
    else e.lines.push_back({kBank, cents + interest - discount});
    if (interest != 0) e.lines.push_back({kInterestEarned, -interest});
    if (discount != 0) e.lines.push_back({kDiscountsGranted, discount});
    return e;
}

JournalEntry payableIssued(int day, const std::vector<std::pair<std::string_view, int64_t>> &lines) {
    JournalEntry e{day, {}};
    int64_t total = 0;
    for (const auto &[account, cents] : lines) {
        e.lines.push_back({account, -cents});
        total += cents;
    }
    e.lines.push_back({kPurchases, total});
    return e;
}

JournalEntry payablePaid(int day, const std::vector<std::pair<std::string_view, int64_t>> &lines, int64_t total,
                         int64_t paid, int64_t interest) {
    JournalEntry e{day, {}};
    int64_t left = paid;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int64_t share = i + 1 == lines.size() ? left : lines[i].second * paid / total;
        left -= share;
        e.lines.push_back({lines[i].first, share});
    }
    if (interest != 0) e.lines.push_back({kInterestPaid, interest});
    e.lines.push_back({kBank, -(paid + interest)});
    return e;
}

JournalEntry salesReturnOwed(int day, int64_t cents) {
    return {day, {{kReturnsOfSales, cents}, {kSalesReturns, -cents}}};
}

JournalEntry salesReturnRefunded(int day, int64_t cents) { return {day, {{kSalesReturns, cents}, {kBank, -cents}}}; }

JournalEntry creditReceived(int day, std::string_view creditAccount, int64_t cents) {
    return {day, {{kBank, cents}, {creditAccount, -cents}}};
}

JournalEntry creditByCheque(int day, std::string_view creditAccount, int64_t cents) {
    return {day, {{creditAccount, cents}, {kCheques, -cents}}};
}

JournalEntry creditGivenBack(int day, std::string_view creditAccount, int64_t cents) {
    return {day, {{creditAccount, cents}, {kBank, -cents}}};
}

}  // namespace posting

DemoLedger::DemoLedger(std::vector<int> monthEnds) : monthEnds_(std::move(monthEnds)) {
    std::sort(monthEnds_.begin(), monthEnds_.end());
}

void DemoLedger::post(const JournalEntry &entry) {
    int64_t sum = 0;
    for (const Posting &p : entry.lines) sum += p.cents;
    if (sum != 0) throw std::logic_error("unbalanced demo journal entry");
    ++entries_;
    const auto k = static_cast<size_t>(std::lower_bound(monthEnds_.begin(), monthEnds_.end(), entry.day) -
                                       monthEnds_.begin());
    if (k == monthEnds_.size()) return;
    for (const Posting &p : entry.lines) {
        auto found = moves_.find(p.account);
        if (found == moves_.end())
            found = moves_.emplace(std::string(p.account), std::vector<int64_t>(monthEnds_.size())).first;
        found->second[k] += p.cents;
    }
}

std::map<std::string, int64_t> DemoLedger::balancesAt(size_t k) const {
    std::map<std::string, int64_t> balances;
    for (const auto &[account, moves] : moves_) {
        int64_t balance = 0;
        for (size_t i = 0; i <= k && i < moves.size(); ++i) balance += moves[i];
        balances[account] = balance;
    }
    return balances;
}

}  // namespace conferencia::server
