// REGEXP_LIKE is a condition, not a function: it stands where a condition
// does (after WHERE, HAVING, ON, WHEN, AND, OR, NOT) and nowhere a value is
// read. Oracle reads it elsewhere as the name of a function it does not
// have: ORA-00904. And a literal pattern with a construct the embedded
// database does not take is refused here, with its line and column.

#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/regexp_functions.h"
#include "platform/db/oracle/regexp_pattern.h"
#include "platform/db/oracle/statement_translator.h"
#include "platform/db/oracle/text_literals.h"
#include "platform/db/oracle/tokenizer.h"

namespace conferencia::oracle {
namespace {

constexpr std::string_view kBefore[] = {"AND", "OR", "NOT", "WHEN", "WHERE", "HAVING", "ON"};
constexpr std::string_view kAfter[] = {"AND", "OR", "THEN", "ORDER", "GROUP", "HAVING"};

[[noreturn]] void invalidIdentifier() { throw db::DbError::server(904, "\"REGEXP_LIKE\": invalid identifier"); }

}  // namespace

const Item *StatementTranslator::regexpLikeCall(Items items) const {
    const Items t = trimmed(items);
    if (t.size() == 1 && t[0].kind == Item::Kind::Paren && !isSubquery(t[0])) return regexpLikeCall(t[0].children);
    if (t.empty() || !isWord(t[0], "REGEXP_LIKE")) return nullptr;
    const std::size_t args = nextSignificant(t, 1);
    if (args < t.size() && t[args].kind == Item::Kind::Paren && nextSignificant(t, args + 1) == t.size()) return &t[0];
    return nullptr;
}

void StatementTranslator::checkConditionCalls(const std::vector<Items> &runs,
                                              const std::vector<const Item *> &boundaries) const {
    for (std::size_t r = 0; r < runs.size(); ++r) {
        bool mentioned = false;
        for (const Item &item : runs[r]) mentioned = mentioned || isWord(item, "REGEXP_LIKE");
        if (!mentioned) continue;
        const Item *call = regexpLikeCall(runs[r]);
        // An operand of "||", "+" ... is a value.
        if (!call) invalidIdentifier();
        auto among = [&](const Item *b, const auto &words) {
            if (!b || isSymbol(*b, ";")) return true;
            for (std::string_view w : words)
                if (isWord(*b, w)) return true;
            return false;
        };
        if (!among(r > 0 ? boundaries[r - 1] : nullptr, kBefore)) invalidIdentifier();
        if (!among(r < boundaries.size() ? boundaries[r] : nullptr, kAfter))
            fail(*boundaries[r], "REGEXP_LIKE é uma condição: não tem valor para comparar nem para operar");
    }
}

void StatementTranslator::refuseConditionAsValue(Items items) const {
    if (regexpLikeCall(items)) invalidIdentifier();
}

void StatementTranslator::checkRegexpLiteral(std::string_view upperName, const Item &args) const {
    int matchAt = 0;
    if (upperName == "REGEXP_LIKE") matchAt = 2;
    else if (upperName == "REGEXP_SUBSTR") matchAt = 4;
    else if (upperName == "REGEXP_INSTR" || upperName == "REGEXP_REPLACE") matchAt = 5;
    else if (upperName == "REGEXP_COUNT") matchAt = 3;
    else return;
    const std::vector<Items> values = splitTopLevel(args.children, ",");
    auto literalAt = [&](std::size_t k) -> const Item * {
        if (k >= values.size()) return nullptr;
        const Items v = trimmed(values[k]);
        if (v.size() != 1 || v[0].kind != Item::Kind::Token || tokens_[v[0].first].kind != TokenKind::String)
            return nullptr;
        return &v[0];
    };
    const Item *pattern = literalAt(1);
    if (!pattern) return;
    RegexpOptions options;
    if (static_cast<std::size_t>(matchAt) < values.size()) {
        const Item *match = literalAt(static_cast<std::size_t>(matchAt));
        if (!match) return;  // known only when the statement runs
        const auto read = regexpOptions(literalText(text(*match)));
        if (!read) return;  // ORA-01760 when it runs, as on Oracle
        options = *read;
    }
    const std::string_view token = text(*pattern);
    const TranslatedPattern translated = translateRegexpPattern(literalText(token), options.ignoreBlanks);
    if (!translated.error || translated.error->oracleCode != 0) return;
    // Back from the byte of the text to the byte of the literal: '' is one quote.
    std::size_t at = 1;
    if (token.front() == '\'') {
        for (std::size_t decoded = 0; decoded < translated.error->offset && at + 1 < token.size(); ++decoded)
            at += token[at] == '\'' ? 2 : 1;
    } else {
        at = db::qQuotePrefix(token, 0) + 2 + translated.error->offset;
    }
    failAt(sql_, tokens_[pattern->first].offset + at, std::string(kRegexpUnsupportedPrefix) + translated.error->text);
}

}  // namespace conferencia::oracle
