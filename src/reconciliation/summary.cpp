#include "reconciliation/summary.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string_view>

#include "platform/db/query.h"
#include "platform/db/row_set.h"
#include "reconciliation/account_code.h"

namespace conferencia::reconciliation {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

int findColumn(const db::RowSet &rows, const char *name) {
    if (!name) return -1;
    for (size_t c = 0; c < rows.columnCount(); ++c)
        if (sameName(rows.columns()[c].name, name)) return static_cast<int>(c);
    return -1;
}

// A cell's text: texts as they are, numbers as the data layer writes them.
std::string cellText(const db::RowSet &rows, const db::Cell &cell) {
    switch (cell.kind) {
    case db::Cell::Text: return std::string(rows.text(cell));
    case db::Cell::Integer: return std::to_string(cell.i);
    case db::Cell::Float: return db::formatNumber(cell.d);
    default: return {};
    }
}

std::optional<Cents> cellCents(const db::Cell &cell) {
    if (cell.kind == db::Cell::Float) return toCents(cell.d);
    if (cell.kind == db::Cell::Integer) return static_cast<Cents>(cell.i) * 100;
    return std::nullopt;
}

Cents signedFor(NaturalSide side, Cents value) { return side == NaturalSide::Debit ? value : -value; }

// A title's key as the server returns it (a number); nothing for a null.
std::optional<long long> cellKey(const db::RowSet &rows, const db::Cell &cell) {
    switch (cell.kind) {
    case db::Cell::Integer: return cell.i;
    case db::Cell::Float: return std::llround(cell.d);
    case db::Cell::Text: {
        const std::string_view text = rows.text(cell);
        long long key = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            key = key * 10 + (c - '0');
        }
        return text.empty() ? std::nullopt : std::optional<long long>(key);
    }
    default: return std::nullopt;
    }
}

int requiredColumn(const db::RowSet &rows, const FinanceList &definition, const char *field) {
    const int column = findColumn(rows, field);
    if (field && column < 0)
        throw std::invalid_argument(std::string("a lista ") + definition.caption + " não traz o campo " + field);
    return column;
}

}  // namespace

const char *agingBucketCaption(int bucket) {
    static const char *const captions[kAgingBucketCount] = {"A vencer", "1–30",    "31–60",      "61–90",
                                                            "91–180",   "181–365", "Mais de 365"};
    return captions[bucket];
}

int agingBucket(long long daysPastDue) {
    if (daysPastDue <= 0) return 0;
    if (daysPastDue <= 30) return 1;
    if (daysPastDue <= 60) return 2;
    if (daysPastDue <= 90) return 3;
    if (daysPastDue <= 180) return 4;
    if (daysPastDue <= 365) return 5;
    return 6;
}

int SummaryBuilder::bucketOf(const db::RowSet &rows, size_t row, int dateColumn) const {
    if (!baseDate_) return 0;
    const db::Cell &cell = rows.cell(row, static_cast<size_t>(dateColumn));
    if (cell.kind != db::Cell::DateTime && cell.kind != db::Cell::Float) return 0;  // no date: not past due
    const double days = std::floor(*baseDate_) - std::floor(cell.d);
    return agingBucket(static_cast<long long>(days));
}

void SummaryBuilder::addList(int list, const db::RowSet &rows) {
    const FinanceList &definition = financeList(list);
    ListRows fresh;
    if (rows.columnCount() == 0) {
        // A closed query (a tab not run yet, or whose statement failed) holds nothing.
        lists_[static_cast<size_t>(list - 1)] = std::move(fresh);
        return;
    }
    fresh.added = true;
    const int valueColumn = requiredColumn(rows, definition, definition.valueField);
    const int accountColumn = requiredColumn(rows, definition, definition.accountField);
    const int dateColumn = requiredColumn(rows, definition, definition.agingDateField);
    const int keyColumn = requiredColumn(rows, definition, definition.receivableKeyField);
    const bool isRefundList = keyColumn >= 0 && !definition.accountField;
    const int descriptionColumn = findColumn(rows, definition.descriptionField);

    // Lists come ordered by account, so the previous row's account is kept
    // and compared as written before anything is normalized.
    ListAccount *current = nullptr;
    std::string currentText;
    bool haveCurrent = false;
    fresh.rowCount = rows.rowCount();
    for (size_t r = 0; r < rows.rowCount(); ++r) {
        const auto value = cellCents(rows.cell(r, static_cast<size_t>(valueColumn)));
        if (!value) continue;  // a null open value shows and adds as nothing
        const int bucket = bucketOf(rows, r, dateColumn);
        if (keyColumn >= 0) {
            const auto key = cellKey(rows, rows.cell(r, static_cast<size_t>(keyColumn)));
            if (key && isRefundList) {
                fresh.refunds.push_back({*key, *value, bucket});
                continue;
            }
            if (key) fresh.titleKeys.insert(*key);
        }
        fresh.total += *value;
        fresh.aging[static_cast<size_t>(bucket)] += *value;
        if (accountColumn < 0) continue;
        const db::Cell &accountCell = rows.cell(r, static_cast<size_t>(accountColumn));
        std::string text = cellText(rows, accountCell);
        if (!haveCurrent || text != currentText) {
            ListAccount &entry = fresh.accounts[normalizeAccount(text)];
            if (entry.account.empty()) entry.account = text;
            current = &entry;
            currentText = std::move(text);
            haveCurrent = true;
        }
        current->value += *value;
        current->aging[static_cast<size_t>(bucket)] += *value;
        if (descriptionColumn >= 0 && current->description.empty())
            current->description = cellText(rows, rows.cell(r, static_cast<size_t>(descriptionColumn)));
    }
    lists_[static_cast<size_t>(list - 1)] = std::move(fresh);
}

Summary SummaryBuilder::build(const AccountAssignments &assignments, const TrialBalance *trialBalance) const {
    Summary summary;
    summary.hasTrialBalance = trialBalance != nullptr;
    std::map<std::string, SummaryRow> accounts;
    std::vector<SummaryRow> withoutAccount;
    // A row's aging is added debit positive, then set in the row's natural
    // sign once its side is known, as its finance total is.
    auto touch = [](SummaryRow &row, int list, Cents value, const Aging &aging) {
        row.listValues[static_cast<size_t>(list - 1)] += value;
        const bool debit = financeList(list).side == NaturalSide::Debit;
        for (size_t b = 0; b < aging.size(); ++b) row.aging[b] += debit ? aging[b] : -aging[b];
        if (row.sourceLists.empty() || row.sourceLists.back() != list) row.sourceLists.push_back(list);
    };
    for (const FinanceList &list : financeLists()) {
        const ListRows &rows = lists_[static_cast<size_t>(list.number - 1)];
        if (!rows.added) continue;
        Cents listTotal = rows.total;
        Aging listAging = rows.aging;
        // A refund whose title a title list holds is counted there, once.
        for (const Refund &refund : rows.refunds) {
            const bool onTitleList = (lists_[0].added && lists_[0].titleKeys.count(refund.titleKey)) ||
                                     (lists_[1].added && lists_[1].titleKeys.count(refund.titleKey));
            if (onTitleList) {
                if (refund.value != 0) ++summary.refundsOnTitleLists;
                summary.refundsOnTitleListsValue += refund.value;
                continue;
            }
            listTotal += refund.value;
            listAging[static_cast<size_t>(refund.bucket)] += refund.value;
        }
        summary.listTotals[static_cast<size_t>(list.number - 1)] = listTotal;
        summary.listAging[static_cast<size_t>(list.number - 1)] = listAging;
        if (list.accountField) {
            for (const auto &[code, entry] : rows.accounts) {
                if (code.empty()) {
                    SummaryRow row;
                    row.kind = SummaryRow::Kind::WithoutAccount;
                    row.list = list.number;
                    row.description = std::string("Sem conta contábil: ") + list.caption;
                    withoutAccount.push_back(std::move(row));
                    touch(withoutAccount.back(), list.number, entry.value, entry.aging);
                    continue;
                }
                SummaryRow &row = accounts[code];
                if (row.account.empty()) row.account = entry.account;
                if (row.description.empty()) row.description = entry.description;
                touch(row, list.number, entry.value, entry.aging);
            }
            continue;
        }
        const std::string &assigned = assignments.account(list.number);
        const std::string code = normalizeAccount(assigned);
        if (code.empty()) {
            if (rows.rowCount == 0 && listTotal == 0) continue;
            SummaryRow row;
            row.kind = SummaryRow::Kind::UnassignedList;
            row.list = list.number;
            row.description = std::string("Sem conta atribuída: ") + list.caption;
            withoutAccount.push_back(std::move(row));
            touch(withoutAccount.back(), list.number, listTotal, listAging);
            continue;
        }
        SummaryRow &row = accounts[code];
        if (row.account.empty()) row.account = assigned;
        touch(row, list.number, listTotal, listAging);
    }
    std::map<std::string, Cents> ledger;
    if (trialBalance) {
        for (const TrialBalanceAccount &a : trialBalance->accounts) {
            auto found = accounts.find(a.normalizedAccount);
            if (a.group && found == accounts.end()) continue;
            SummaryRow &row = found != accounts.end() ? found->second : accounts[a.normalizedAccount];
            if (row.account.empty()) row.account = a.account;
            if (!a.description.empty()) row.description = a.description;
            row.inTrialBalance = true;
            ledger[a.normalizedAccount] = a.debitBalance;
        }
    }
    // The accounts a list is assigned to stay compared even with nothing open on them.
    std::unordered_set<std::string> assigned;
    for (const FinanceList &list : financeLists())
        if (!list.accountField) {
            const std::string code = normalizeAccount(assignments.account(list.number));
            if (!code.empty()) assigned.insert(code);
        }
    for (auto &[code, row] : accounts) {
        row.kind = SummaryRow::Kind::Account;
        row.normalizedAccount = code;
        Cents debitSide = 0, creditSide = 0;
        for (const FinanceList &list : financeLists()) {
            const Cents v = row.listValues[static_cast<size_t>(list.number - 1)];
            (list.side == NaturalSide::Debit ? debitSide : creditSide) += v;
        }
        const Cents debitBalance = ledger.count(code) ? ledger[code] : 0;
        if (!row.sourceLists.empty() && debitSide != creditSide)
            row.side = debitSide > creditSide ? NaturalSide::Debit : NaturalSide::Credit;
        else if (!row.sourceLists.empty())
            // Nothing open on it (an assigned list without rows): the side its lists keep.
            row.side = financeList(row.sourceLists.front()).side;
        else
            row.side = debitBalance >= 0 ? NaturalSide::Debit : NaturalSide::Credit;
        row.financeTotal = signedFor(row.side, debitSide - creditSide);
        row.ledgerBalance = signedFor(row.side, debitBalance);
        for (Cents &bucket : row.aging) bucket = signedFor(row.side, bucket);
        if (row.sourceLists.empty() && !assigned.count(code)) {
            SideTotals &side = summary.outsideTotals[sideIndex(row.side)];
            ++side.rows;
            side.ledger += row.ledgerBalance;
            summary.outside.push_back(std::move(row));
            continue;
        }
        if (row.description.empty())
            // An account assigned to a list (which carries no descriptions)
            // that the trial balance lacks: its lists say what it holds.
            for (int list : row.sourceLists)
                if (!financeList(list).accountField)
                    row.description += (row.description.empty() ? "" : " e ") + listName(financeList(list));
        summary.rows.push_back(std::move(row));
    }
    for (SummaryRow &row : withoutAccount) {
        row.side = financeList(row.list).side;
        row.financeTotal = row.listValues[static_cast<size_t>(row.list - 1)];
        for (Cents &bucket : row.aging) bucket = signedFor(row.side, bucket);
        summary.rows.push_back(std::move(row));
    }
    for (SummaryRow &row : summary.rows) {
        row.difference = row.financeTotal - row.ledgerBalance;
        summary.financeTotal += row.financeTotal;
        summary.ledgerTotal += row.ledgerBalance;
        summary.differenceTotal += row.difference;
        SideTotals &side = summary.sideTotals[sideIndex(row.side)];
        ++side.rows;
        side.finance += row.financeTotal;
        side.ledger += row.ledgerBalance;
        side.difference += row.difference;
        if (row.differs()) ++summary.differingRows;
    }
    return summary;
}

Summary buildSummary(const std::array<const db::RowSet *, kListCount> &tabs, const AccountAssignments &assignments,
                     const TrialBalance *trialBalance, std::optional<db::DateTime> baseDate) {
    SummaryBuilder builder;
    if (baseDate) builder.setBaseDate(*baseDate);
    for (int k = 0; k < kListCount; ++k)
        if (tabs[static_cast<size_t>(k)]) builder.addList(k + 1, *tabs[static_cast<size_t>(k)]);
    return builder.build(assignments, trialBalance);
}

}  // namespace conferencia::reconciliation
