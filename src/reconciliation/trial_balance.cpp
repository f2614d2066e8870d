#include "reconciliation/trial_balance.h"

#include <algorithm>
#include <map>
#include <utility>

#include "reconciliation/account_code.h"
#include "reconciliation/brazilian_number.h"

namespace conferencia::reconciliation {
namespace {

const std::string &cellAt(const TableRow &row, int column) { return row.text(column); }

bool blankText(const std::string &s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

bool uncalculatedAt(const TableRow &row, int column) {
    return std::find(row.uncalculated.begin(), row.uncalculated.end(), column) != row.uncalculated.end();
}

// Why a formula cell without its result cannot be read, and what helps.
std::string uncalculatedText(const char *what, int column) {
    return std::string(what) + ": fórmula sem valor calculado (coluna " + columnLetters(column) +
           "); abra e grave a planilha no Excel ou no LibreOffice para gravar os valores";
}

// The early return matters: substr would throw if it were given npos as its start for an all-blank
// text.
std::string trimmed(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A cell as the problem list quotes it: trimmed and cut short.
std::string quoted(const std::string &s) {
    std::string t = trimmed(s);
    if (t.size() > 40) t = t.substr(0, 40) + "...";
    return "\"" + t + "\"";
}

// The row's balance, debit positive; an error text when unreadable.
std::optional<Cents> rowBalance(const TableRow &row, const ColumnChoice &c, std::string &error) {
    // Reads one amount cell and fills `error` whenever it returns nothing. The uncalculated test
    // comes before the blank test, otherwise a debit formula without its result would silently
    // count as zero.
    auto amount = [&](int column, const char *what, bool emptyIsZero) -> std::optional<ParsedAmount> {
        const std::string &text = cellAt(row, column);
        if (uncalculatedAt(row, column)) {
            error = uncalculatedText(what, column);
            return std::nullopt;
        }
        if (blankText(text)) {
            if (emptyIsZero) return ParsedAmount{};
            error = std::string(what) + " vazio (coluna " + columnLetters(column) + ")";
            return std::nullopt;
        }
        auto parsed = parseAmount(text);
        if (!parsed) error = std::string(what) + " ilegível " + quoted(text) + " (coluna " + columnLetters(column) + ")";
        return parsed;
    };
    // With mark C both 500 and -500 give -500, with mark D both give 500; without a mark the
    // figure keeps its own sign.
    auto signedBy = [](const ParsedAmount &a, BalanceMark mark) {
        // A credit mark turns the figure to the credit side whatever its own sign.
        if (mark == BalanceMark::Credit) return a.cents < 0 ? a.cents : -a.cents;
        if (mark == BalanceMark::Debit) return a.cents < 0 ? -a.cents : a.cents;
        return a.cents;
    };
    switch (c.layout) {
    case BalanceLayout::Signed: {
        auto a = amount(c.balanceColumn, "saldo", false);
        if (!a) return std::nullopt;
        return signedBy(*a, a->mark);
    }
    case BalanceLayout::DebitCredit: {
        // Either side may be empty, and a row with both empty still yields a balance of 0. Debit
        // 10000 and credit 3000 cents give 7000, on the debit side.
        auto d = amount(c.debitColumn, "débito", true);
        if (!d) return std::nullopt;
        auto k = amount(c.creditColumn, "crédito", true);
        if (!k) return std::nullopt;
        // The column already tells the side, so a mark inside the cell could contradict it; the
        // row is refused rather than interpreted.
        if (d->mark != BalanceMark::None || k->mark != BalanceMark::None) {
            error = "as colunas de débito e crédito não levam D/C";
            return std::nullopt;
        }
        return d->cents - k->cents;
    }
    case BalanceLayout::WithMark: {
        auto a = amount(c.balanceColumn, "saldo", false);
        if (!a) return std::nullopt;
        const std::string &markText = cellAt(row, c.markColumn);
        // Tested before the blank case, so that a zero balance does not hide a mark formula that
        // has no result.
        if (uncalculatedAt(row, c.markColumn)) {
            error = uncalculatedText("natureza (D/C)", c.markColumn);
            return std::nullopt;
        }
        if (blankText(markText)) {
            if (a->cents == 0) return Cents{0};  // a zero balance needs no side
            error = "natureza (D/C) vazia (coluna " + columnLetters(c.markColumn) + ")";
            return std::nullopt;
        }
        auto mark = parseMark(markText);
        if (!mark) {
            error = "natureza ilegível " + quoted(markText) + " (coluna " + columnLetters(c.markColumn) + "): use D ou C";
            return std::nullopt;
        }
        // A mark inside the balance cell is accepted when it agrees with the mark column; "10,00
        // D" beside C is an error.
        if (a->mark != BalanceMark::None && a->mark != *mark) {
            error = "o saldo traz uma natureza e a coluna de natureza outra";
            return std::nullopt;
        }
        return signedBy(*a, *mark);
    }
    }
    return std::nullopt;
}

// A code that begins the next longer code in sorted order begins some code.
void markGroups(std::vector<TrialBalanceAccount> &accounts) {
    // Pointers are sorted instead of the accounts, which keeps the list in file order while the
    // flags are set on the originals.
    std::vector<TrialBalanceAccount *> sorted;
    for (auto &a : accounts) sorted.push_back(&a);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto *x, const auto *y) { return x->normalizedAccount < y->normalizedAccount; });
    // Codes sharing a prefix sort directly after that prefix, so comparing neighbours is enough:
    // in 112, 11201, 11202, 113 only 112 is a group. This relies on codes being distinct, which
    // readTrialBalance ensures. Writing i + 1 < size() also copes with an empty list, and the last
    // code keeps its default of false.
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        const std::string &code = sorted[i]->normalizedAccount;
        const std::string &next = sorted[i + 1]->normalizedAccount;
        sorted[i]->group = next.size() > code.size() && next.compare(0, code.size(), code) == 0;
    }
}

// The columns a choice reads, with what each holds.
std::vector<std::pair<int, const char *>> chosenColumns(const ColumnChoice &c) {
    // Must name the same columns that rowBalance reads for each layout; a new layout needs a case
    // in both switches.
    std::vector<std::pair<int, const char *>> columns{{c.accountColumn, "conta"}};
    if (c.descriptionColumn > 0) columns.emplace_back(c.descriptionColumn, "descrição");
    switch (c.layout) {
    case BalanceLayout::Signed: columns.emplace_back(c.balanceColumn, "saldo"); break;
    case BalanceLayout::DebitCredit:
        columns.emplace_back(c.debitColumn, "débito");
        columns.emplace_back(c.creditColumn, "crédito");
        break;
    case BalanceLayout::WithMark:
        columns.emplace_back(c.balanceColumn, "saldo");
        columns.emplace_back(c.markColumn, "natureza");
        break;
    }
    return columns;
}

}  // namespace

std::string missingColumnsText(const Table &table, const ColumnChoice &choice) {
    if (table.rows.empty()) return {};
    size_t width = 0;
    const TableRow *header = nullptr;
    for (const TableRow &row : table.rows) {
        width = std::max(width, static_cast<size_t>(row.width()));
        if (row.line == choice.headerRow) header = &row;
    }
    std::vector<std::string> missing;
    for (const auto &[column, what] : chosenColumns(choice))
        if (column > static_cast<int>(width)) missing.push_back(columnLetters(column) + " (" + what + ")");
    if (missing.empty()) return {};
    std::string text = missing.size() == 1 ? "não tem a coluna " : "não tem as colunas ";
    for (size_t i = 0; i < missing.size(); ++i)
        text += (i == 0 ? "" : i + 1 == missing.size() ? " e " : ", ") + missing[i];
    text += "; as colunas do arquivo são";
    for (size_t column = 1; column <= width; ++column) {
        text += (column == 1 ? " " : ", ") + columnLetters(static_cast<int>(column));
        const std::string title = header ? trimmed(cellAt(*header, static_cast<int>(column))) : std::string();
        if (!title.empty()) text += " " + quoted(title);
    }
    return text;
}

TrialBalance readTrialBalance(const Table &table, const ColumnChoice &choice) {
    TrialBalance result;
    std::map<std::string, int> lineOf;
    for (const TableRow &row : table.rows) {
        if (row.line <= choice.headerRow) continue;
        bool blank = row.uncalculated.empty();
        for (const TableCell &cell : row.cells) blank = blank && blankText(cell.text);
        if (blank) continue;
        const std::string &accountText = cellAt(row, choice.accountColumn);
        TrialBalanceAccount account;
        account.line = row.line;
        account.account = trimmed(accountText);
        account.normalizedAccount = normalizeAccount(accountText);
        if (account.normalizedAccount.empty() && uncalculatedAt(row, choice.accountColumn)) {
            result.problems.push_back({row.line, uncalculatedText("conta", choice.accountColumn)});
            continue;
        }
        if (account.normalizedAccount.empty()) {
            result.problems.push_back({row.line, blankText(accountText)
                                                     ? "sem conta (coluna " + columnLetters(choice.accountColumn) + ")"
                                                     : "conta ilegível " + quoted(accountText) + " (coluna " +
                                                           columnLetters(choice.accountColumn) + ")"});
            continue;
        }
        std::string error;
        const auto balance = rowBalance(row, choice, error);
        if (!balance) {
            result.problems.push_back({row.line, error});
            continue;
        }
        if (auto seen = lineOf.find(account.normalizedAccount); seen != lineOf.end()) {
            result.problems.push_back({row.line, "a conta " + account.account + " já veio na linha " +
                                                     std::to_string(seen->second) + "; esta linha não foi somada"});
            continue;
        }
        lineOf[account.normalizedAccount] = row.line;
        account.debitBalance = *balance;
        if (choice.descriptionColumn > 0) account.description = trimmed(cellAt(row, choice.descriptionColumn));
        result.accounts.push_back(std::move(account));
    }
    markGroups(result.accounts);
    return result;
}

TrialBalance importTrialBalance(const std::filesystem::path &file, const ColumnChoice &choice) {
    // The choice is checked before the file is opened. Columns the table lacks are not tested
    // here; missingColumnsText reports those.
    const std::string invalid = validateColumnChoice(choice);
    if (!invalid.empty()) throw TableFileError("colunas do balancete: " + invalid);
    return readTrialBalance(readTableFile(file), choice);
}

std::string problemText(const ImportProblem &problem) {
    // A problem without a positive line number belongs to no row, so only its reason is shown.
    if (problem.line <= 0) return problem.reason;
    return "linha " + std::to_string(problem.line) + ": " + problem.reason;
}

}  // namespace conferencia::reconciliation
