// Blank-padded comparison beyond two literals side by side (SQL Language
// Reference, "Blank-Padded and Nonpadded Comparison Semantics"): Oracle pads
// when both values are text literals, CHAR values or USER, and compares a
// VARCHAR2 value as it is. Each literal is rewritten for the one value it
// is compared with, so its comparisons with anything else stay nonpadded:
// - equal under padding means equal without the trailing blanks, so in an
//   IN list, DECODE's searches and a simple CASE's WHEN values a literal
//   equal to the subject literal that way is written as the subject;
// - against USER (a user name ends in no blank and holds no character below
//   it) a literal loses its trailing blanks; ordered against one holding a
//   character below the blank that is not enough, and it is refused by name;
// - BETWEEN of three literals writes all three to the longest's length.

#include <algorithm>

#include "platform/db/oracle/statement_translator.h"
#include "platform/db/oracle/text_literals.h"

namespace conferencia::oracle {
namespace {

std::string withoutTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string paddedTo(std::string s, std::size_t length) {
    if (s.size() < length) s.append(length - s.size(), ' ');
    return s;
}

int sign(int c) { return (c > 0) - (c < 0); }

// Binary order of two texts, blank-padded or not.
int compared(const std::string &a, const std::string &b, bool padded) {
    if (!padded) return sign(a.compare(b));
    const std::size_t n = std::max(a.size(), b.size());
    return sign(paddedTo(a, n).compare(paddedTo(b, n)));
}

bool isEquality(std::string_view op) { return op == "=" || op == "<>" || op == "!=" || op == "^="; }
bool isOrdering(std::string_view op) { return op == "<" || op == ">" || op == "<=" || op == ">="; }

bool hasCharacterBelowBlank(const std::string &s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

// The literal token a run is, or nothing; Oracle's empty text is NULL, no literal.
const Item *StatementTranslator::textLiteralOf(Items run) const {
    const Items t = trimmed(run);
    if (t.size() != 1 || t[0].kind != Item::Kind::Token || tokens_[t[0].first].kind != TokenKind::String) return nullptr;
    return literalText(text(t[0])).empty() ? nullptr : &t[0];
}

bool StatementTranslator::isUserRun(Items run) const {
    const Items t = trimmed(run);
    return t.size() == 1 && isWord(t[0], "USER");
}

void StatementTranslator::padAgainstUser(const Item &literal, bool ordered) {
    const std::string value = literalText(text(literal));
    if (ordered && hasCharacterBelowBlank(value))
        fail(literal, "comparação de USER com um texto que tem caracteres de controle não suportada");
    paddedLiterals_[literal.first] = withoutTrailingBlanks(value);
}

void StatementTranslator::padMembers(Items subject, const std::vector<const Item *> &members) {
    if (isUserRun(subject)) {
        for (const Item *m : members) padAgainstUser(*m, false);
        return;
    }
    const Item *literal = textLiteralOf(subject);
    if (!literal) return;
    const std::string value = literalText(text(*literal));
    for (const Item *m : members)
        if (withoutTrailingBlanks(literalText(text(*m))) == withoutTrailingBlanks(value) &&
            literalText(text(*m)) != value)
            paddedLiterals_[m->first] = value;
}

void StatementTranslator::padComparedLiterals(const std::vector<Items> &runs,
                                              const std::vector<const Item *> &boundaries) {
    for (std::size_t b = 0; b + 1 < runs.size(); ++b) {
        const Item &op = *boundaries[b];
        const bool symbol = op.kind == Item::Kind::Token && tokens_[op.first].kind == TokenKind::Symbol;
        if (symbol && (isEquality(text(op)) || isOrdering(text(op)))) {
            // USER op 'x', 'x' op USER; two literals are blankPadding's.
            if (isUserRun(runs[b]) && textLiteralOf(runs[b + 1]))
                padAgainstUser(*textLiteralOf(runs[b + 1]), isOrdering(text(op)));
            else if (isUserRun(runs[b + 1]) && textLiteralOf(runs[b]))
                padAgainstUser(*textLiteralOf(runs[b]), isOrdering(text(op)));
        } else if (isWord(op, "BETWEEN") && b + 2 < runs.size() && isWord(*boundaries[b + 1], "AND")) {
            std::size_t left = b;
            if (b > 0 && isWord(*boundaries[b - 1], "NOT") && trimmed(runs[b]).empty()) left = b - 1;
            const Item *low = textLiteralOf(runs[b + 1]);
            const Item *high = textLiteralOf(runs[b + 2]);
            if (isUserRun(runs[left])) {
                if (low) padAgainstUser(*low, true);
                if (high) padAgainstUser(*high, true);
                continue;
            }
            const Item *subject = textLiteralOf(runs[left]);
            if (!subject || (!low && !high)) continue;
            if (low && high) {
                std::size_t longest = 0;
                for (const Item *l : {subject, low, high}) longest = std::max(longest, literalText(text(*l)).size());
                for (const Item *l : {subject, low, high})
                    paddedLiterals_[l->first] = paddedTo(literalText(text(*l)), longest);
                continue;
            }
            // One bound a literal, the other not: padding the subject would
            // pad its comparison with the other bound too.
            const Item *bound = low ? low : high;
            const std::string s = literalText(text(*subject));
            const std::string v = literalText(text(*bound));
            if (compared(s, v, true) != compared(s, v, false))
                fail(op, "BETWEEN de um literal com um só limite literal, em que os brancos à direita contam, não suportado");
        } else if (isWord(op, "IN")) {
            // "x NOT IN (...)" has an empty run between NOT and IN.
            std::size_t left = b;
            if (b > 0 && isWord(*boundaries[b - 1], "NOT") && trimmed(runs[b]).empty()) left = b - 1;
            const Items list = trimmed(runs[b + 1]);
            if (list.size() != 1 || list[0].kind != Item::Kind::Paren || isSubquery(list[0])) continue;
            std::vector<const Item *> members;
            for (Items member : splitTopLevel(list[0].children, ","))
                if (const Item *literal = textLiteralOf(member)) members.push_back(literal);
            padMembers(runs[left], members);
        }
    }
}

void StatementTranslator::padDecodeSearches(const std::vector<Items> &arguments) {
    // DECODE(subject, search, result, search, result ..., default)
    std::vector<const Item *> searches;
    for (std::size_t k = 1; k + 1 < arguments.size(); k += 2)
        if (const Item *search = textLiteralOf(arguments[k])) searches.push_back(search);
    if (!arguments.empty()) padMembers(arguments[0], searches);
}

void StatementTranslator::padCaseValues(const Item &caseItem) {
    // CASE subject WHEN value THEN ... [ELSE ...] END: the subject is
    // compared with each value; a searched CASE has only conditions.
    const Items inner(caseItem.children);
    const std::size_t start = nextSignificant(inner, 0);
    std::size_t k = start;
    while (k < inner.size() && !isWord(inner[k], "WHEN")) ++k;
    if (k == start || k == inner.size()) return;
    const Items subject = inner.subspan(start, k - start);
    std::vector<const Item *> values;
    while (k < inner.size() && isWord(inner[k], "WHEN")) {
        std::size_t then = k + 1;
        while (then < inner.size() && !isWord(inner[then], "THEN")) ++then;
        if (const Item *value = textLiteralOf(inner.subspan(k + 1, then - k - 1))) values.push_back(value);
        k = then;
        while (k < inner.size() && !isWord(inner[k], "WHEN") && !isWord(inner[k], "ELSE")) ++k;
    }
    padMembers(subject, values);
}

bool StatementTranslator::paddedLiteralToken(const Item &item, std::string &out) const {
    if (paddedLiterals_.empty()) return false;
    const auto it = paddedLiterals_.find(item.first);
    if (it == paddedLiterals_.end()) return false;
    // All blanks against USER: an empty text here, never Oracle's NULL.
    out += '\'';
    for (char c : it->second) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return true;
}

}  // namespace conferencia::oracle
