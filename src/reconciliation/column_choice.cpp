#include "reconciliation/column_choice.h"

#include <map>
#include <set>

#include "reconciliation/table_file.h"

namespace conferencia::reconciliation {
namespace {

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// "C" or "3" as a column number; 0 when neither.
int columnNumber(const std::string &text) {
    if (text.empty() || text.size() > 3) return 0;
    int n = 0;
    if (text[0] >= '0' && text[0] <= '9') {
        for (char c : text) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return 0;
        n = n * 26 + (c - 'A' + 1);
    }
    return n;
}

constexpr int kMaxColumn = 16384;  // as far as a workbook goes

}  // namespace

std::string columnChoiceText(const ColumnChoice &c) {
    std::string text = "cabecalho=" + std::to_string(c.headerRow) + ";conta=" + columnLetters(c.accountColumn);
    if (c.descriptionColumn > 0) text += ";descricao=" + columnLetters(c.descriptionColumn);
    switch (c.layout) {
    case BalanceLayout::Signed:
        text += ";saldo=" + columnLetters(c.balanceColumn);
        break;
    case BalanceLayout::DebitCredit:
        text += ";debito=" + columnLetters(c.debitColumn) + ";credito=" + columnLetters(c.creditColumn);
        break;
    case BalanceLayout::WithMark:
        text += ";saldo=" + columnLetters(c.balanceColumn) + ";natureza=" + columnLetters(c.markColumn);
        break;
    }
    return text;
}

std::optional<ColumnChoice> parseColumnChoice(std::string_view text, std::string *error) {
    auto failed = [error](std::string why) -> std::optional<ColumnChoice> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::map<std::string, int> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string item = trim(text.substr(start, end - start));
        start = end + 1;
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return failed("\"" + item + "\" não é nome=coluna");
        std::string key = trim(item.substr(0, eq));
        for (char &ch : key)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        const std::string value = trim(item.substr(eq + 1));
        static const std::set<std::string> known = {"cabecalho", "conta", "descricao", "saldo", "debito", "credito", "natureza"};
        if (!known.count(key))
            return failed("\"" + key + "\" não é cabecalho, conta, descricao, saldo, debito, credito nem natureza");
        if (items.count(key)) return failed("\"" + key + "\" aparece duas vezes");
        int number = 0;
        if (key == "cabecalho") {
            if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos)
                return failed("cabecalho deve ser o número da linha do cabeçalho (0 quando não há), não \"" + value + "\"");
            number = std::stoi(value);
        } else {
            number = columnNumber(value);
            if (number <= 0 || number > kMaxColumn)
                return failed(key + " deve ser uma coluna (letra como C ou número como 3), não \"" + value + "\"");
        }
        items[key] = number;
    }
    ColumnChoice choice;
    choice.headerRow = items.count("cabecalho") ? items["cabecalho"] : 1;
    if (!items.count("conta")) return failed("falta a coluna da conta (conta=)");
    choice.accountColumn = items["conta"];
    choice.descriptionColumn = items.count("descricao") ? items["descricao"] : 0;
    const bool saldo = items.count("saldo"), debito = items.count("debito"), credito = items.count("credito"),
               natureza = items.count("natureza");
    if (saldo && !debito && !credito) {
        choice.balanceColumn = items["saldo"];
        choice.layout = natureza ? BalanceLayout::WithMark : BalanceLayout::Signed;
        choice.markColumn = natureza ? items["natureza"] : 0;
    } else if (!saldo && debito && credito && !natureza) {
        choice.layout = BalanceLayout::DebitCredit;
        choice.balanceColumn = 0;
        choice.debitColumn = items["debito"];
        choice.creditColumn = items["credito"];
    } else {
        return failed("indique saldo= (com natureza= quando o D/C está em outra coluna) ou debito= e credito=");
    }
    const std::string invalid = validateColumnChoice(choice);
    if (!invalid.empty()) return failed(invalid);
    return choice;
}

std::string validateColumnChoice(const ColumnChoice &c) {
    if (c.headerRow < 0) return "a linha do cabeçalho não pode ser negativa";
    std::vector<std::pair<const char *, int>> used = {{"conta", c.accountColumn}};
    if (c.descriptionColumn != 0) used.push_back({"descrição", c.descriptionColumn});
    switch (c.layout) {
    case BalanceLayout::Signed: used.push_back({"saldo", c.balanceColumn}); break;
    case BalanceLayout::DebitCredit:
        used.push_back({"débito", c.debitColumn});
        used.push_back({"crédito", c.creditColumn});
        break;
    case BalanceLayout::WithMark:
        used.push_back({"saldo", c.balanceColumn});
        used.push_back({"natureza (D/C)", c.markColumn});
        break;
    }
    std::map<int, const char *> seen;
    for (const auto &[name, column] : used) {
        if (column <= 0 || column > kMaxColumn) return std::string("escolha a coluna de ") + name;
        if (seen.count(column))
            return std::string("a coluna ") + columnLetters(column) + " foi escolhida para " + seen[column] + " e para " + name;
        seen[column] = name;
    }
    return {};
}

namespace {

// Lower case without accents, for matching header words.
std::string folded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0xC3 && i + 1 < text.size()) {
            const unsigned char d = static_cast<unsigned char>(text[++i]) | 0x20;  // upper and lower case alike
            if (d >= 0xA0 && d <= 0xA5) out += 'a';
            else if (d == 0xA7) out += 'c';
            else if (d >= 0xA8 && d <= 0xAB) out += 'e';
            else if (d >= 0xAC && d <= 0xAF) out += 'i';
            else if (d >= 0xB2 && d <= 0xB6) out += 'o';
            else if (d >= 0xB9 && d <= 0xBC) out += 'u';
            else out += '?';
        } else {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return trim(out);
}

bool has(const std::string &text, const char *word) { return text.find(word) != std::string::npos; }

// The header words of each role, for the guess and for checking a kept choice.
bool isAccountTitle(const std::string &h) { return has(h, "conta") || has(h, "classifica") || has(h, "codigo"); }
bool isBalanceTitle(const std::string &h) { return has(h, "saldo"); }
bool isDebitTitle(const std::string &h) { return has(h, "debito") || has(h, "devedor"); }
bool isCreditTitle(const std::string &h) { return has(h, "credito") || has(h, "credor"); }
bool isMarkTitle(const std::string &h) {
    return h == "d/c" || h == "dc" || h == "d / c" || has(h, "natureza") || h == "nat" || h == "nat.";
}

}  // namespace

std::optional<ColumnChoice> guessColumnChoice(const Table &table) {
    size_t scanned = 0;
    for (const TableRow &row : table.rows) {
        if (++scanned > 20) break;
        ColumnChoice choice;
        choice.headerRow = row.line;
        choice.accountColumn = choice.balanceColumn = 0;
        int balance = 0, currentBalance = 0, debit = 0, credit = 0, mark = 0, accountRank = 0;
        for (const TableCell &cell : row.cells) {
            const std::string h = folded(cell.text);
            const int column = cell.column;
            if (h.empty()) continue;
            if (has(h, "descri") || has(h, "nome")) {
                if (!choice.descriptionColumn) choice.descriptionColumn = column;
            } else if (isBalanceTitle(h)) {
                balance = column;
                if (has(h, "atual") || has(h, "final")) currentBalance = column;
            } else if (isMarkTitle(h)) {
                if (!mark) mark = column;
            } else if (isDebitTitle(h)) {
                if (!debit) debit = column;
            } else if (isCreditTitle(h)) {
                if (!credit) credit = column;
            } else if (isAccountTitle(h)) {
                // A structured code ("1.1.2.01") is what the lists carry, rather
                // than a reduced one: "Conta" before "Classificação" before "Código".
                const int rank = has(h, "conta") ? 3 : has(h, "classifica") ? 2 : 1;
                if (rank > accountRank) {
                    choice.accountColumn = column;
                    accountRank = rank;
                }
            }
        }
        if (!choice.accountColumn) continue;
        if (currentBalance || balance) {
            choice.balanceColumn = currentBalance ? currentBalance : balance;
            choice.layout = mark ? BalanceLayout::WithMark : BalanceLayout::Signed;
            choice.markColumn = mark;
        } else if (debit && credit) {
            choice.layout = BalanceLayout::DebitCredit;
            choice.debitColumn = debit;
            choice.creditColumn = credit;
        } else {
            continue;
        }
        if (validateColumnChoice(choice).empty()) return choice;
    }
    return std::nullopt;
}

bool headerMatchesChoice(const Table &table, const ColumnChoice &kept) {
    if (kept.headerRow == 0) return !guessColumnChoice(table);
    const TableRow *header = nullptr;
    for (const TableRow &row : table.rows)
        if (row.line == kept.headerRow) header = &row;
    if (!header) return false;
    auto title = [header](int column) { return column > 0 ? folded(header->text(column)) : std::string(); };
    if (!isAccountTitle(title(kept.accountColumn))) return false;
    switch (kept.layout) {
    case BalanceLayout::Signed: return isBalanceTitle(title(kept.balanceColumn));
    case BalanceLayout::DebitCredit: return isDebitTitle(title(kept.debitColumn)) && isCreditTitle(title(kept.creditColumn));
    case BalanceLayout::WithMark: return isBalanceTitle(title(kept.balanceColumn)) && isMarkTitle(title(kept.markColumn));
    }
    return false;
}

ColumnDecision decideColumnChoice(const Table &table, const std::optional<ColumnChoice> &kept, const ColumnChoice &fallback) {
    ColumnDecision decision;
    if (kept && headerMatchesChoice(table, *kept)) {
        decision.choice = *kept;
        decision.source = ColumnDecision::Source::Kept;
        return decision;
    }
    if (const auto guessed = guessColumnChoice(table)) {
        decision.choice = *guessed;
        decision.source = ColumnDecision::Source::Guessed;
        decision.keptSetAside = kept.has_value();
        return decision;
    }
    decision.choice = kept ? *kept : fallback;
    decision.source = kept ? ColumnDecision::Source::Kept : ColumnDecision::Source::Default;
    return decision;
}

}  // namespace conferencia::reconciliation
