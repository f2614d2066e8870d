// IN and the quantified comparisons (ANY, SOME, ALL) compare as "=" and the
// other comparison operators do, with the same implicit conversions: Oracle
// reads "x IN (a, b)" as "x = a OR x = b" and "x > ALL (q)" as x compared
// with each row of q. Two text literals compare blank-padded.

#include <algorithm>

#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

bool isComparison(std::string_view s) {
    return s == "=" || s == "<>" || s == "!=" || s == "^=" || s == "<" || s == ">" || s == "<=" || s == ">=";
}

// The bytes a plain '...' literal stands for; npos for anything else.
std::size_t plainLiteralLength(std::string_view quoted) {
    if (quoted.size() < 3 || quoted.front() != '\'' || quoted.back() != '\'') return std::string_view::npos;
    std::size_t length = 0;
    for (std::size_t k = 1; k + 1 < quoted.size(); ++k, ++length)
        if (quoted[k] == '\'') ++k;
    return length;
}

}  // namespace

std::vector<std::size_t> StatementTranslator::blankPadding(const std::vector<Items> &runs,
                                                           const std::vector<const Item *> &boundaries) const {
    // Oracle compares two text literals (or CHAR values) blank-padded: the
    // shorter gets blanks up to the longer's length, so 'ab ' = 'ab'. Both
    // written to one length, SQLite's comparison gives that answer for every
    // operator. A VARCHAR2 value compares as it is.
    std::vector<std::size_t> padTo;
    auto literal = [&](std::size_t r) {
        const Items t = trimmed(runs[r]);
        if (t.size() != 1 || t[0].kind != Item::Kind::Token || tokens_[t[0].first].kind != TokenKind::String)
            return std::string_view::npos;
        return plainLiteralLength(text(t[0]));
    };
    for (std::size_t b = 0; b + 1 < runs.size(); ++b) {
        const Item &op = *boundaries[b];
        if (op.kind != Item::Kind::Token || tokens_[op.first].kind != TokenKind::Symbol || !isComparison(text(op)))
            continue;
        const std::size_t a = literal(b);
        const std::size_t c = a == std::string_view::npos ? a : literal(b + 1);
        if (c == std::string_view::npos || a == c) continue;
        if (padTo.empty()) padTo.assign(runs.size(), 0);
        padTo[b] = std::max({padTo[b], a, c});
        padTo[b + 1] = std::max({padTo[b + 1], a, c});
    }
    return padTo;
}

void StatementTranslator::paddedLiteral(Items run, std::size_t length, std::string &out) const {
    const Items t = trimmed(run);
    const std::string_view quoted = text(t[0]);
    out += ' ';
    out += quoted.substr(0, quoted.size() - 1);
    out.append(length - plainLiteralLength(quoted), ' ');
    out += "' ";
}

std::string StatementTranslator::convertedValue(Conversion c, const std::string &value) {
    switch (c) {
        case Conversion::ToNumber: return "ORA_TO_NUMBER(" + value + ")";
        case Conversion::ToDate: return "ORA_TO_DATE(" + value + ")";
        case Conversion::ToText: return "ORA_DATE_TEXT(" + value + ")";
        default: return value;
    }
}

void StatementTranslator::inConversions(const std::vector<Items> &runs, const std::vector<const Item *> &boundaries,
                                        std::vector<Conversion> &conversions) {
    for (std::size_t b = 0; b + 1 < runs.size(); ++b) {
        if (!isWord(*boundaries[b], "IN")) continue;
        // "x NOT IN (...)" has an empty run between NOT and IN.
        std::size_t left = b;
        if (b > 0 && isWord(*boundaries[b - 1], "NOT") && trimmed(runs[b]).empty()) left = b - 1;
        const Items set = trimmed(runs[b + 1]);
        if (set.size() != 1 || set[0].kind != Item::Kind::Paren) continue;
        const ValueType leftType = typeOfExpression(runs[left]);
        if (leftType != ValueType::Number && leftType != ValueType::Text && leftType != ValueType::Date) continue;
        const Item &paren = set[0];
        if (isSubquery(paren)) {
            const FromScope inner(*this, fromClause(paren.children));
            const std::vector<ValueType> columns = selectListTypes(paren.children);
            if (columns.size() != 1) continue;
            const auto [l, c] = pairConversion(leftType, columns[0]);
            if (l != Conversion::None) conversions[left] = l;
            if (c != Conversion::None) listConversions_[&paren] = {c};
            continue;
        }
        std::vector<Conversion> elements;
        bool anyElement = false;
        bool leftDecided = false;
        Conversion leftConversion = Conversion::None;
        for (Items element : splitTopLevel(paren.children, ",")) {
            const ValueType t = typeOfExpression(element);
            const auto [l, e] = pairConversion(leftType, t);
            elements.push_back(e);
            anyElement = anyElement || e != Conversion::None;
            if (t != ValueType::Number && t != ValueType::Text && t != ValueType::Date) continue;
            // A text compared with a number here and with a text there would
            // be read two ways at once: Oracle does so pair by pair.
            if (leftDecided && l != leftConversion)
                fail(paren, "IN de um texto com uma lista de valores de tipos diferentes");
            leftConversion = l;
            leftDecided = true;
        }
        if (leftConversion != Conversion::None) conversions[left] = leftConversion;
        if (anyElement) listConversions_[&paren] = std::move(elements);
    }
}

void StatementTranslator::convertedSet(const Item &paren, const std::vector<Conversion> &conversions,
                                       std::string &out) {
    if (isSubquery(paren)) {
        // The subquery's one column converted, through a WITH that names it.
        const std::string name = "SRV_S" + std::to_string(++setSubqueries_);
        out += "(WITH " + name + "(SRV_X) AS (" + subqueryText(paren) + ") SELECT " +
               convertedValue(conversions[0], "SRV_X") + " FROM " + name + ")";
        return;
    }
    const std::vector<Items> elements = splitTopLevel(paren.children, ",");
    out += '(';
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (k) out += ',';
        convertedRun(elements[k], k < conversions.size() ? conversions[k] : Conversion::None, out);
    }
    out += ')';
}

std::string StatementTranslator::subqueryText(const Item &paren) {
    std::string text;
    const FlagScope fromSource(fromSource_, false);
    const FlagScope sources(tableSources_, false);
    query(paren.children, text);
    return text;
}

bool StatementTranslator::quantifiedAt(const std::vector<Items> &runs, const std::vector<const Item *> &boundaries,
                                       std::size_t b) const {
    if (b + 2 >= runs.size() || boundaries[b]->kind != Item::Kind::Token) return false;
    if (tokens_[boundaries[b]->first].kind != TokenKind::Symbol || !isComparison(text(*boundaries[b]))) return false;
    const Item &quantifier = *boundaries[b + 1];
    if (!isWord(quantifier, "ANY") && !isWord(quantifier, "SOME") && !isWord(quantifier, "ALL")) return false;
    if (!trimmed(runs[b + 1]).empty()) return false;
    const Items set = trimmed(runs[b + 2]);
    if (set.size() != 1 || set[0].kind != Item::Kind::Paren) fail(quantifier, "ANY, SOME ou ALL sem lista ou subconsulta");
    return true;
}

void StatementTranslator::quantifiedComparison(const std::vector<Items> &runs,
                                               const std::vector<const Item *> &boundaries, std::size_t b,
                                               std::string &out) {
    std::string op(text(*boundaries[b]));
    if (op == "!=" || op == "^=") op = "<>";
    const bool all = isWord(*boundaries[b + 1], "ALL");
    const Item &paren = trimmed(runs[b + 2])[0];
    const Descent descent(*this, paren);
    const ValueType leftType = typeOfExpression(runs[b]);
    // The left operand is written once per conversion it needs.
    std::map<Conversion, std::string> lefts;
    auto left = [&](Conversion c) -> const std::string & {
        auto found = lefts.find(c);
        if (found == lefts.end()) {
            std::string text;
            convertedRun(runs[b], c, text);
            found = lefts.emplace(c, std::move(text)).first;
        }
        return found->second;
    };
    out += ' ';
    if (!isSubquery(paren)) {
        // A list: one comparison per element, joined by OR (ANY, SOME) or AND (ALL).
        const std::vector<Items> elements = splitTopLevel(paren.children, ",");
        out += '(';
        for (std::size_t k = 0; k < elements.size(); ++k) {
            const auto [l, e] = pairConversion(leftType, typeOfExpression(elements[k]));
            if (k) out += all ? " AND " : " OR ";
            out += '(' + left(l) + ' ' + op + ' ';
            convertedRun(elements[k], e, out);
            out += ')';
        }
        out += ") ";
        return;
    }
    std::vector<ValueType> columns;
    {
        const FromScope inner(*this, fromClause(paren.children));
        columns = selectListTypes(paren.children);
    }
    const auto [l, c] =
        columns.size() == 1 ? pairConversion(leftType, columns[0]) : std::pair{Conversion::None, Conversion::None};
    if ((op == "=" && !all) || (op == "<>" && all)) {
        // = ANY is IN, <> ALL is NOT IN.
        out += left(l);
        out += op == "=" ? " IN " : " NOT IN ";
        if (c == Conversion::None) {
            out += '(' + subqueryText(paren) + ')';
        } else {
            convertedSet(paren, {c}, out);
        }
        out += ' ';
        return;
    }
    // Otherwise true, false or unknown as the rows make it: ANY is true when
    // one comparison is, ALL false when one is, either unknown when none
    // decides and one is unknown; no row at all: ANY false, ALL true.
    const std::string name = "SRV_S" + std::to_string(++setSubqueries_);
    const std::string rows = "WITH " + name + "(SRV_X) AS (" + subqueryText(paren) + ") SELECT 1 FROM " + name;
    const std::string comparison = "(" + left(l) + " " + op + " " + convertedValue(c, "SRV_X") + ")";
    out += "(CASE WHEN EXISTS (" + rows + " WHERE " + (all ? "NOT " : "") + comparison + ") THEN " +
           (all ? "0" : "1") + " WHEN EXISTS (" + rows + " WHERE " + comparison + " IS NULL) THEN NULL ELSE " +
           (all ? "1" : "0") + " END) ";
}

}  // namespace conferencia::oracle
