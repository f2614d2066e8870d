#include "reconciliation/summary.h"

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

}  // namespace

void SummaryBuilder::addList(int list, const db::RowSet &rows) {
    const FinanceList &definition = financeList(list);
    ListRows fresh;
    if (rows.columnCount() == 0) {
        // A closed query (a tab not run yet, or whose statement failed) holds nothing.
        lists_[static_cast<size_t>(list - 1)] = std::move(fresh);
        return;
    }
    fresh.added = true;
    const int valueColumn = findColumn(rows, definition.valueField);
    if (valueColumn < 0)
        throw std::invalid_argument(std::string("a lista ") + definition.caption + " não traz o campo " + definition.valueField);
    const int accountColumn = findColumn(rows, definition.accountField);
    if (definition.accountField && accountColumn < 0)
        throw std::invalid_argument(std::string("a lista ") + definition.caption + " não traz o campo " + definition.accountField);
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
        fresh.total += *value;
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
    auto touch = [](SummaryRow &row, int list, Cents value) {
        row.listValues[static_cast<size_t>(list - 1)] += value;
        if (row.sourceLists.empty() || row.sourceLists.back() != list) row.sourceLists.push_back(list);
    };
    for (const FinanceList &list : financeLists()) {
        const ListRows &rows = lists_[static_cast<size_t>(list.number - 1)];
        if (!rows.added) continue;
        summary.listTotals[static_cast<size_t>(list.number - 1)] = rows.total;
        if (list.accountField) {
            for (const auto &[code, entry] : rows.accounts) {
                if (code.empty()) {
                    SummaryRow row;
                    row.kind = SummaryRow::Kind::WithoutAccount;
                    row.list = list.number;
                    row.description = std::string("Sem conta contábil: ") + list.caption;
                    touch(row, list.number, entry.value);
                    withoutAccount.push_back(std::move(row));
                    continue;
                }
                SummaryRow &row = accounts[code];
                if (row.account.empty()) row.account = entry.account;
                if (row.description.empty()) row.description = entry.description;
                touch(row, list.number, entry.value);
            }
            continue;
        }
        const std::string &assigned = assignments.account(list.number);
        const std::string code = normalizeAccount(assigned);
        if (code.empty()) {
            if (rows.rowCount == 0 && rows.total == 0) continue;
            SummaryRow row;
            row.kind = SummaryRow::Kind::UnassignedList;
            row.list = list.number;
            row.description = std::string("Sem conta atribuída: ") + list.caption;
            touch(row, list.number, rows.total);
            withoutAccount.push_back(std::move(row));
            continue;
        }
        SummaryRow &row = accounts[code];
        if (row.account.empty()) row.account = assigned;
        touch(row, list.number, rows.total);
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
    for (auto &[code, row] : accounts) {
        row.kind = SummaryRow::Kind::Account;
        row.normalizedAccount = code;
        Cents debitSide = 0, creditSide = 0;
        for (const FinanceList &list : financeLists()) {
            const Cents v = row.listValues[static_cast<size_t>(list.number - 1)];
            (list.side == NaturalSide::Debit ? debitSide : creditSide) += v;
        }
        const Cents debitBalance = ledger.count(code) ? ledger[code] : 0;
        if (!row.sourceLists.empty())
            row.side = debitSide >= creditSide ? NaturalSide::Debit : NaturalSide::Credit;
        else
            row.side = debitBalance >= 0 ? NaturalSide::Debit : NaturalSide::Credit;
        row.financeTotal = signedFor(row.side, debitSide - creditSide);
        row.ledgerBalance = signedFor(row.side, debitBalance);
        summary.rows.push_back(std::move(row));
    }
    for (SummaryRow &row : withoutAccount) {
        row.side = financeList(row.list).side;
        row.financeTotal = row.listValues[static_cast<size_t>(row.list - 1)];
        summary.rows.push_back(std::move(row));
    }
    for (SummaryRow &row : summary.rows) {
        row.difference = row.financeTotal - row.ledgerBalance;
        summary.financeTotal += row.financeTotal;
        summary.ledgerTotal += row.ledgerBalance;
        summary.differenceTotal += row.difference;
        if (row.differs()) ++summary.differingRows;
    }
    return summary;
}

Summary buildSummary(const std::array<const db::RowSet *, kListCount> &tabs, const AccountAssignments &assignments,
                     const TrialBalance *trialBalance) {
    SummaryBuilder builder;
    for (int k = 0; k < kListCount; ++k)
        if (tabs[static_cast<size_t>(k)]) builder.addList(k + 1, *tabs[static_cast<size_t>(k)]);
    return builder.build(assignments, trialBalance);
}

}  // namespace conferencia::reconciliation
