// The types of expressions (from the schema's declared column types, the
// functions' result types and literals) and the rewrites they call for:
// date arithmetic, Oracle's implicit conversions in comparisons and calls,
// dates in concatenations, and the checks that refuse mixed types where
// Oracle refuses them.

#include <algorithm>

#include "platform/db/db_error.h"
#include "platform/db/oracle/date_format.h"
#include "platform/db/oracle/function_catalog.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

std::string_view typeName(ValueType t) {
    switch (t) {
        case ValueType::Number: return "NUMBER";
        case ValueType::Text: return "CHAR";
        case ValueType::Date: return "DATE";
        default: return "NULL";
    }
}

bool known(ValueType t) { return t == ValueType::Number || t == ValueType::Text || t == ValueType::Date; }

[[noreturn]] void inconsistent(ValueType expected, ValueType got) {
    throw db::DbError::server(932, "inconsistent datatypes: expected " + std::string(typeName(expected)) + " got " +
                                       std::string(typeName(got)));
}

// A call that replaces an operator keeps apart from the word before it ("WHERE ORA_DIV(...)").
void separated(std::string &out) {
    if (!out.empty() && out.back() != ' ' && out.back() != '(' && out.back() != '\n') out += ' ';
}

std::string wrapped(std::string_view function, const std::string &value) {
    return std::string(function) + "(" + value + ")";
}

}  // namespace

void StatementTranslator::inconsistentTypes(ValueType expected, ValueType got) { inconsistent(expected, got); }

// --- inference

bool StatementTranslator::endsOperand(const Item &item) const {
    if (item.kind != Item::Kind::Token) return true;
    const TokenKind k = tokens_[item.first].kind;
    return k == TokenKind::Word || k == TokenKind::QuotedIdentifier || k == TokenKind::String ||
           k == TokenKind::Number || k == TokenKind::Parameter;
}

std::vector<std::size_t> StatementTranslator::additiveOperators(Items items) const {
    std::vector<std::size_t> at;
    const Item *previous = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        if (isTriviaItem(item)) continue;
        if ((isSymbol(item, "+") || isSymbol(item, "-")) && previous && endsOperand(*previous)) at.push_back(i);
        previous = &item;
    }
    return at;
}

ValueType StatementTranslator::typeOfExpression(Items items) const {
    const Items core = trimmed(items);
    if (core.empty()) return ValueType::Unknown;
    for (const Item &item : core) {
        if (isBoundary(item)) return ValueType::Unknown;
        if (isSymbol(item, "||")) return ValueType::Text;
    }
    const std::vector<std::size_t> ops = additiveOperators(core);
    ValueType acc = typeOfTerm(core.subspan(0, ops.empty() ? core.size() : ops[0]));
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const std::size_t end = k + 1 < ops.size() ? ops[k + 1] : core.size();
        const ValueType t = typeOfTerm(core.subspan(ops[k] + 1, end - ops[k] - 1));
        const bool minus = isSymbol(core[ops[k]], "-");
        if (acc == ValueType::Date && t == ValueType::Date) acc = minus ? ValueType::Number : ValueType::Unknown;
        // A date less a bind is a date or the days between, as the bind is
        // a number or a date; a bind less a date can only be days.
        else if (acc == ValueType::Date && t == ValueType::Unknown) acc = minus ? ValueType::Unknown : ValueType::Date;
        else if (acc == ValueType::Unknown && t == ValueType::Date) acc = minus ? ValueType::Number : ValueType::Date;
        else if (acc == ValueType::Date || t == ValueType::Date) acc = ValueType::Date;
        else if (acc == ValueType::Unknown || t == ValueType::Unknown) acc = ValueType::Unknown;
        else acc = ValueType::Number;
    }
    return acc;
}

ValueType StatementTranslator::typeOfTerm(Items items) const {
    const Items core = trimmed(items);
    if (core.empty()) return ValueType::Unknown;
    for (const Item &item : core)
        if (isSymbol(item, "*") || isSymbol(item, "/")) return ValueType::Number;
    std::size_t i = 0;
    bool signed_ = false;
    while (i < core.size() && (isSymbol(core[i], "-") || isSymbol(core[i], "+") || isTriviaItem(core[i]))) {
        signed_ = signed_ || !isTriviaItem(core[i]);
        ++i;
    }
    if (i >= core.size()) return ValueType::Unknown;
    const ValueType t = typeOfPrimary(core, i);
    return signed_ && t != ValueType::Unknown ? ValueType::Number : t;
}

ValueType StatementTranslator::typeOfPrimary(Items items, std::size_t i) const {
    const Item &item = items[i];
    if (item.kind == Item::Kind::Paren) {
        if (isSubquery(item)) {
            // A scalar subquery has its one column's type, whose names are
            // those of its own FROM clause first, then the outer query's.
            const FromScope inner(*this, fromClause(item.children));
            const std::vector<ValueType> columns = selectListTypes(item.children);
            return columns.size() == 1 ? columns[0] : ValueType::Unknown;
        }
        for (const Item &child : item.children)
            if (isSymbol(child, ",")) return ValueType::Unknown;
        return typeOfExpression(item.children);
    }
    if (item.kind == Item::Kind::Case) return typeOfCase(item);
    const TokenKind kind = tokens_[item.first].kind;
    if (kind == TokenKind::Number) return ValueType::Number;
    if (kind == TokenKind::String) return text(item) == "''" ? ValueType::Null : ValueType::Text;
    if (kind != TokenKind::Word && kind != TokenKind::QuotedIdentifier) return ValueType::Unknown;
    if (isWord(item, "NULL")) return ValueType::Null;
    const std::size_t n = nextSignificant(items, i + 1);
    if ((isWord(item, "DATE") || isWord(item, "TIMESTAMP")) && n < items.size() &&
        items[n].kind == Item::Kind::Token && tokens_[items[n].first].kind == TokenKind::String)
        return ValueType::Date;
    // An interval literal stands only beside a date, which it moves as days would.
    if (isWord(item, "INTERVAL") && n < items.size() && items[n].kind == Item::Kind::Token &&
        tokens_[items[n].first].kind == TokenKind::String)
        return ValueType::Number;
    std::vector<std::uint32_t> parts;
    const std::size_t next = chainAt(items, i, parts);
    const std::size_t call = nextSignificant(items, next);
    const bool schemaFirst =
        parts.size() >= 2 && tokens_[parts[0]].kind == TokenKind::Word && catalog_.isSchema(toUpper(text(parts[0])));
    if (call < items.size() && items[call].kind == Item::Kind::Paren && !isJoinMark(items[call])) {
        if (schemaFirst || parts.size() != 1) return ValueType::Unknown;
        return typeOfCall(toUpper(text(parts[0])), items[call]);
    }
    if (parts.size() == 1 && tokens_[parts[0]].kind == TokenKind::Word) {
        const std::string_view word = text(parts[0]);
        if (equalsUpper(word, "SYSDATE") || equalsUpper(word, "SYSTIMESTAMP") || equalsUpper(word, "CURRENT_DATE"))
            return ValueType::Date;
        if (equalsUpper(word, "ROWNUM") || equalsUpper(word, "LEVEL") || equalsUpper(word, "UID")) return ValueType::Number;
        if (equalsUpper(word, "USER")) return ValueType::Text;
    }
    if (schemaFirst && catalog_.function(upperName(parts))) return ValueType::Unknown;
    if (tokens_[parts.back()].kind != TokenKind::Word || parts.size() > 3) return ValueType::Unknown;
    const std::string column = toUpper(text(parts.back()));
    if (!schemaFirst && parts.size() <= 2) {
        const ValueType fromSubquery =
            subqueryColumnType(parts.size() == 2 ? toUpper(text(parts[0])) : std::string(), column);
        if (fromSubquery != ValueType::Null) return fromSubquery;
    }
    return catalog_.columnType(column);
}

ValueType StatementTranslator::typeOfCall(std::string_view upperName, const Item &args) const {
    if (upperName == "CAST") return castType(args);
    if (upperName == "NUMTODSINTERVAL" || upperName == "NUMTOYMINTERVAL") return ValueType::Number;  // as an interval literal
    const OracleFunction *function = oracleFunction(upperName);
    if (!function) return ValueType::Unknown;
    if (function->result != ValueType::Unknown) return function->result;
    const std::vector<Items> values = splitTopLevel(args.children, ",");
    if (upperName == "DECODE") return values.size() >= 3 ? typeOfExpression(values[2]) : ValueType::Unknown;
    if (upperName == "NVL2") return values.size() >= 2 ? typeOfExpression(values[1]) : ValueType::Unknown;
    if (function->firstArgumentTyped) {
        if (upperName == "MAX" || upperName == "MIN") {
            // MAX(DISTINCT x) and MAX(x) alike.
            const Items v = trimmed(values[0]);
            if (!v.empty() && (isWord(v[0], "DISTINCT") || isWord(v[0], "ALL"))) return typeOfExpression(v.subspan(1));
        }
        ValueType t = typeOfExpression(values[0]);
        // A model in text makes TRUNC and ROUND date functions, as their translation takes them.
        if ((upperName == "TRUNC" || upperName == "ROUND") && t == ValueType::Unknown && values.size() == 2 &&
            typeOfExpression(values[1]) == ValueType::Text)
            return ValueType::Date;
        // NVL and COALESCE take their type from the first argument with one.
        if (upperName == "NVL" || upperName == "COALESCE")
            for (std::size_t k = 1; k < values.size() && !known(t); ++k) t = typeOfExpression(values[k]);
        return t;
    }
    return ValueType::Unknown;
}

ValueType StatementTranslator::typeOfCase(const Item &caseItem) const {
    ValueType result = ValueType::Null;
    for (Items branch : caseResults(caseItem)) {
        const ValueType t = typeOfExpression(branch);
        if (result == ValueType::Null) result = t;
        if (result == ValueType::Unknown) return result;
    }
    return result;
}

std::vector<Items> StatementTranslator::caseResults(const Item &caseItem) const {
    // The expressions after THEN and ELSE, each up to the next WHEN or ELSE.
    std::vector<Items> results;
    const Items inner(caseItem.children);
    std::size_t start = inner.size();
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const bool when = isWord(inner[i], "WHEN");
        const bool otherwise = isWord(inner[i], "ELSE");
        if ((when || otherwise) && start < inner.size()) {
            results.push_back(inner.subspan(start, i - start));
            start = inner.size();
        }
        if (isWord(inner[i], "THEN") || otherwise) start = i + 1;
    }
    if (start < inner.size()) results.push_back(inner.subspan(start));
    return results;
}

StatementTranslator::FromScope::FromScope(const StatementTranslator &t, Items from) : t_(t) {
    std::vector<AliasedSubquery> subqueries;
    const Items source = t.trimmed(from);
    const Item *onlySource = nullptr;
    if (!source.empty() && t.isSubquery(source[0])) {
        std::size_t a = t.nextSignificant(source, 1);
        if (a < source.size() && t.isWord(source[a], "AS")) a = t.nextSignificant(source, a + 1);
        if (a < source.size() && t.isName(source[a])) a = t.nextSignificant(source, a + 1);
        if (a >= source.size()) onlySource = &source[0];
    }
    auto aliasAt = [&](std::size_t a) -> const Item * {
        a = t.nextSignificant(from, a);
        if (a < from.size() && t.isWord(from[a], "AS")) a = t.nextSignificant(from, a + 1);
        if (a < from.size() && t.tokens_[from[a].first].kind == TokenKind::Word && from[a].kind == Item::Kind::Token &&
            !t.isBoundary(from[a]))
            return &from[a];
        return nullptr;
    };
    // "(SELECT ...) alias" entries of the FROM list (joins included), and
    // names of WITH subqueries where an entry starts ("w", "w alias").
    const Item *previous = nullptr;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const Item &item = from[i];
        if (t.isTriviaItem(item)) continue;
        const bool entryStart = !previous || t.isSymbol(*previous, ",") || t.isWord(*previous, "JOIN");
        previous = &item;
        if (t.isSubquery(item)) {
            if (const Item *alias = aliasAt(i + 1)) subqueries.push_back({toUpper(t.text(*alias)), &item});
            continue;
        }
        if (!entryStart || item.kind != Item::Kind::Token || t.tokens_[item.first].kind != TokenKind::Word) continue;
        const std::size_t next = t.nextSignificant(from, i + 1);
        if (next < from.size() && t.isSymbol(from[next], ".")) continue;
        const std::string name = toUpper(t.text(item));
        for (auto w = t.withSubqueries_.rbegin(); w != t.withSubqueries_.rend(); ++w) {
            // Only a WITH subquery written before the name: typing never goes round in a circle.
            if (w->upperAlias != name || w->paren->last >= item.first) continue;
            const Item *alias = aliasAt(i + 1);
            subqueries.push_back({alias ? toUpper(t.text(*alias)) : name, w->paren});
            break;
        }
    }
    // "FROM w" or "FROM w x" of one WITH subquery.
    if (!onlySource && subqueries.size() == 1 && !source.empty() && source[0].kind == Item::Kind::Token &&
        subqueries[0].paren != &source[0]) {
        std::size_t words = 0;
        bool plain = true;
        for (const Item &item : source) {
            if (t.isTriviaItem(item)) continue;
            ++words;
            const bool word = item.kind == Item::Kind::Token && t.tokens_[item.first].kind == TokenKind::Word;
            if (!word || (words > 1 && t.isBoundary(item) && !t.isWord(item, "AS"))) plain = false;
        }
        if (plain && words <= 3) onlySource = subqueries[0].paren;
    }
    t.fromScopes_.push_back({std::move(subqueries), onlySource});
}

Items StatementTranslator::fromClause(Items query) const {
    std::size_t k = nextSignificant(query, 0);
    if (k >= query.size() || !isWord(query[k], "SELECT")) return {};
    while (k < query.size() && !isWord(query[k], "FROM")) ++k;
    if (k >= query.size()) return {};
    static constexpr std::string_view kEnds[] = {"WHERE", "GROUP",  "HAVING", "ORDER",   "UNION", "INTERSECT",
                                                 "MINUS", "EXCEPT", "CONNECT", "START", "OFFSET", "FETCH"};
    std::size_t end = k + 1;
    while (end < query.size() &&
           std::none_of(std::begin(kEnds), std::end(kEnds), [&](std::string_view w) { return isWord(query[end], w); }))
        ++end;
    return query.subspan(k + 1, end - k - 1);
}

StatementTranslator::SubqueryScope::SubqueryScope(const StatementTranslator &t, const Item &paren)
    : t_(t), savedFloor_(t.scopeFloor_), scope_(t, t.fromClause(paren.children)) {
    t.scopeFloor_ = t.fromScopes_.size() - 1;
}

ValueType StatementTranslator::subqueryColumnType(std::string_view upperAlias, std::string_view upperColumn) const {
    // Null: no subquery of the innermost FROM clauses names that column.
    // The subquery's own expression is typed within its own FROM clause.
    const auto floor = static_cast<std::ptrdiff_t>(scopeFloor_);
    for (auto scope = fromScopes_.rbegin(); scope != fromScopes_.rend() - floor; ++scope) {
        for (const AliasedSubquery &s : scope->aliased) {
            if (!upperAlias.empty() && s.upperAlias != upperAlias) continue;
            const Items member(s.paren->children);
            std::size_t k = nextSignificant(member, 0);
            if (k >= member.size() || !isWord(member[k], "SELECT")) continue;
            k = nextSignificant(member, k + 1);
            if (k < member.size() && (isWord(member[k], "DISTINCT") || isWord(member[k], "UNIQUE") || isWord(member[k], "ALL")))
                ++k;
            std::size_t end = k;
            while (end < member.size() && !isWord(member[end], "FROM")) ++end;
            for (Items entry : splitTopLevel(member.subspan(k, end - k), ",")) {
                const Items core = trimmed(entry);
                if (core.empty()) continue;
                const std::size_t exprEnd = selectItemExpressionEnd(core);
                const Items expr = trimmed(core.subspan(0, exprEnd));
                if (expr.empty()) continue;
                // The column's name: its alias, or the last name of a bare column.
                const Item &nameItem = exprEnd < core.size() ? core.back() : expr.back();
                if (!isName(nameItem) || tokens_[nameItem.first].kind != TokenKind::Word) continue;
                if (toUpper(text(nameItem)) != upperColumn) continue;
                const auto key = std::make_pair(s.paren, std::string(upperColumn));
                if (const auto found = subqueryColumnTypes_.find(key); found != subqueryColumnTypes_.end())
                    return found->second;
                const SubqueryScope inner(*this, *s.paren);
                const ValueType type = typeOfExpression(expr);
                subqueryColumnTypes_.emplace(key, type);
                return type;
            }
            if (!upperAlias.empty()) return ValueType::Unknown;
        }
        if (!upperAlias.empty()) break;
    }
    return ValueType::Null;
}

// --- checks

void StatementTranslator::checkCaseBranches(const Item &caseItem) const {
    // A simple CASE compares its operand with each WHEN value, which Oracle
    // wants of the operand's type: no implicit conversion there.
    const Items inner(caseItem.children);
    std::size_t when = 0;
    while (when < inner.size() && !isWord(inner[when], "WHEN")) ++when;
    const Items subject = trimmed(inner.subspan(0, when));
    if (!subject.empty()) {
        const ValueType subjectType = typeOfExpression(subject);
        for (std::size_t i = when; known(subjectType) && i < inner.size(); ++i) {
            if (!isWord(inner[i], "WHEN")) continue;
            std::size_t then = i + 1;
            while (then < inner.size() && !isWord(inner[then], "THEN")) ++then;
            const ValueType t = typeOfExpression(inner.subspan(i + 1, then - i - 1));
            if (known(t) && t != subjectType) inconsistent(subjectType, t);
            i = then;
        }
    }
    ValueType first = ValueType::Null;
    for (Items branch : caseResults(caseItem)) {
        const ValueType t = typeOfExpression(branch);
        if (!known(t)) continue;
        if (first == ValueType::Null) first = t;
        else if (t != first) inconsistent(first, t);
    }
}

void StatementTranslator::checkSetMemberTypes(const std::vector<Items> &members) const {
    std::vector<ValueType> firstKnown;
    for (Items member : members) {
        const std::vector<ValueType> types = selectListTypes(member);
        if (firstKnown.size() < types.size()) firstKnown.resize(types.size(), ValueType::Null);
        for (std::size_t k = 0; k < types.size(); ++k) {
            if (!known(types[k])) continue;
            if (!known(firstKnown[k])) firstKnown[k] = types[k];
            else if (firstKnown[k] != types[k])
                throw db::DbError::server(1790, "expression must have same datatype as corresponding expression");
        }
    }
}

std::vector<ValueType> StatementTranslator::selectListTypes(Items member) const {
    std::vector<ValueType> types;
    std::size_t s = nextSignificant(member, 0);
    if (s >= member.size() || !isWord(member[s], "SELECT")) return types;
    s = nextSignificant(member, s + 1);
    if (s < member.size() && (isWord(member[s], "DISTINCT") || isWord(member[s], "UNIQUE") || isWord(member[s], "ALL")))
        ++s;
    std::size_t end = s;
    while (end < member.size() && !isWord(member[end], "FROM")) ++end;
    for (Items entry : splitTopLevel(member.subspan(s, end - s), ",")) {
        const Items core = trimmed(entry);
        types.push_back(core.empty() ? ValueType::Unknown : typeOfExpression(core.subspan(0, selectItemExpressionEnd(core))));
    }
    return types;
}

// --- rewrites

void StatementTranslator::typedArithmetic(Items items, std::string &out) {
    const std::vector<std::size_t> ops = additiveOperators(items);
    if (ops.empty()) {
        operand(items, out);
        return;
    }
    // A TIMESTAMP literal stands for a DATE here; less a date, Oracle's
    // answer is an INTERVAL, which the engine has not.
    for (std::size_t at : ops) {
        if (!isSymbol(items[at], "-")) continue;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::size_t n = nextSignificant(items, i + 1);
            if (isWord(items[i], "TIMESTAMP") && n < items.size() && items[n].kind == Item::Kind::Token &&
                tokens_[items[n].first].kind == TokenKind::String)
                fail(items[i], "subtração com literal TIMESTAMP (o Oracle dá um INTERVAL) não suportada");
        }
    }
    std::vector<Items> terms;
    std::size_t start = 0;
    for (std::size_t at : ops) {
        terms.push_back(items.subspan(start, at - start));
        start = at + 1;
    }
    terms.push_back(items.subspan(start));
    std::vector<ValueType> types;
    bool plainNumbers = true;
    for (Items term : terms) {
        types.push_back(typeOfTerm(term));
        if (types.back() != ValueType::Number && types.back() != ValueType::Null) plainNumbers = false;
    }
    if (plainNumbers) {
        // Binary arithmetic adds as SQLite adds; decimal arithmetic through ORA_ADD / ORA_SUB.
        if (!decimal_) {
            operand(items, out);
            return;
        }
        std::string acc;
        operand(terms[0], acc);
        for (std::size_t k = 1; k < terms.size(); ++k) {
            std::string term;
            operand(terms[k], term);
            acc = std::string(isSymbol(items[ops[k - 1]], "-") ? "ORA_SUB(" : "ORA_ADD(").append(acc).append(", ").append(term).append(")");
        }
        separated(out);
        out += acc;
        return;
    }
    auto asNumber = [](ValueType t, const std::string &s) { return t == ValueType::Text ? wrapped("ORA_TO_NUMBER", s) : s; };
    std::string acc;
    ValueType accType = types[0];
    std::size_t next = 1;
    // interval + date
    if (const auto interval = intervalOf(terms[0]); interval && types[1] == ValueType::Date && isSymbol(items[ops[0]], "+")) {
        operand(terms[1], acc);
        acc = movedByInterval(acc, *interval, false);
        accType = ValueType::Date;
        next = 2;
    } else {
        operand(terms[0], acc);
    }
    for (std::size_t k = next; k < terms.size(); ++k) {
        const bool minus = isSymbol(items[ops[k - 1]], "-");
        if (const auto interval = intervalOf(terms[k]); interval && accType == ValueType::Date) {
            acc = movedByInterval(acc, *interval, minus);
            continue;
        }
        if (accType == ValueType::Date && movedByIntervalCall(terms[k], minus, acc)) continue;
        std::string term;
        operand(terms[k], term);
        const ValueType t = types[k];
        const bool accNumeric = accType == ValueType::Number || accType == ValueType::Null || accType == ValueType::Text;
        const bool termNumeric = t == ValueType::Number || t == ValueType::Null || t == ValueType::Text;
        if (accType == ValueType::Date && t == ValueType::Date) {
            if (!minus) throw db::DbError::server(975, "date + date not allowed");
            acc = std::string("ORA_DATE_DIFF(").append(acc).append(", ").append(term).append(")");
            accType = ValueType::Number;
        } else if (accType == ValueType::Date && termNumeric) {
            std::string days = asNumber(t, term);
            if (minus) days = std::string("-(").append(days).append(")");
            acc = std::string("ORA_DATE_ADD(").append(acc).append(", ").append(days).append(")");
        } else if (t == ValueType::Date && accNumeric) {
            if (minus) inconsistent(ValueType::Number, ValueType::Date);
            acc = std::string("ORA_DATE_ADD(").append(term).append(", ").append(asNumber(accType, acc)).append(")");
            accType = ValueType::Date;
        } else if (accType == ValueType::Unknown || t == ValueType::Unknown) {
            // A bind or a subquery's column: its value tells at run time.
            acc = std::string(minus ? "ORA_MINUS(" : "ORA_PLUS(").append(asNumber(accType, acc)).append(", ").append(asNumber(t, term)).append(")");
            accType = ValueType::Unknown;
        } else if (decimal_) {
            acc = std::string(minus ? "ORA_SUB(" : "ORA_ADD(").append(asNumber(accType, acc)).append(", ").append(asNumber(t, term)).append(")");
            accType = ValueType::Number;
        } else {
            acc = std::string("(").append(asNumber(accType, acc)).append(minus ? " - " : " + ").append(asNumber(t, term)).append(")");
            accType = ValueType::Number;
        }
    }
    separated(out);
    out += acc;
}

std::vector<std::size_t> StatementTranslator::multiplicativeOperators(Items items) const {
    // A "*" or "/" between two operands; not the "*" of "SELECT *" or "COUNT(*)".
    std::vector<std::size_t> at;
    const Item *previous = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        if (isTriviaItem(item)) continue;
        if ((isSymbol(item, "*") || isSymbol(item, "/")) && previous && endsOperand(*previous) &&
            !isWord(*previous, "SELECT") && nextSignificant(items, i + 1) < items.size())
            at.push_back(i);
        previous = &item;
    }
    return at;
}

void StatementTranslator::decimalProduct(Items items, const std::vector<std::size_t> &ops, std::string &out) {
    std::string acc;
    operand(items.subspan(0, ops[0]), acc);
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const std::size_t end = k + 1 < ops.size() ? ops[k + 1] : items.size();
        std::string factor;
        operand(items.subspan(ops[k] + 1, end - ops[k] - 1), factor);
        acc = std::string(isSymbol(items[ops[k]], "*") ? "ORA_MUL(" : "ORA_DIV(").append(acc).append(", ").append(factor).append(")");
    }
    separated(out);
    out += acc;
}

void StatementTranslator::concatenationPart(Items part, std::string &out) {
    // A date in a concatenation is written in the session's date format.
    if (typeOfTerm(part) != ValueType::Date) {
        operand(part, out);
        return;
    }
    out += "ORA_DATE_TEXT(";
    operand(part, out);
    out += ')';
}

std::vector<StatementTranslator::Conversion> StatementTranslator::comparisonConversions(
    const std::vector<Items> &runs, const std::vector<const Item *> &boundaries) const {
    std::vector<Conversion> conversions(runs.size(), Conversion::None);
    std::vector<ValueType> types(runs.size(), ValueType::Unknown);
    std::vector<bool> typed(runs.size(), false);
    auto typeOf = [&](std::size_t r) {
        if (!typed[r]) {
            types[r] = typeOfExpression(runs[r]);
            typed[r] = true;
        }
        return types[r];
    };
    // Oracle compares a text with a number as numbers and a text with a
    // date as dates (read in the session's date format); a number never
    // compares with a date.
    auto pair = [&](std::size_t a, std::size_t b) {
        const auto [ca, cb] = pairConversion(typeOf(a), typeOf(b));
        if (ca != Conversion::None) conversions[a] = ca;
        if (cb != Conversion::None) conversions[b] = cb;
    };
    static constexpr std::string_view kComparisons[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    for (std::size_t b = 0; b < boundaries.size(); ++b) {
        const Item &item = *boundaries[b];
        const bool comparison = std::any_of(std::begin(kComparisons), std::end(kComparisons),
                                            [&](std::string_view s) { return isSymbol(item, s); });
        if (comparison) pair(b, b + 1);
        // LIKE matches text: a date on either side is first written in the
        // session's date format ("x NOT LIKE p" has an empty run after NOT).
        if (isWord(item, "LIKE") && b + 1 < runs.size()) {
            std::size_t left = b;
            if (b > 0 && isWord(*boundaries[b - 1], "NOT") && trimmed(runs[b]).empty()) left = b - 1;
            for (std::size_t r : {left, b + 1})
                if (typeOf(r) == ValueType::Date) conversions[r] = Conversion::ToText;
        }
        if (isWord(item, "BETWEEN") && b + 2 < runs.size() && isWord(*boundaries[b + 1], "AND")) {
            pair(b, b + 1);
            pair(b, b + 2);
        }
    }
    return conversions;
}

std::pair<StatementTranslator::Conversion, StatementTranslator::Conversion> StatementTranslator::pairConversion(
    ValueType a, ValueType b) const {
    if (!known(a) || !known(b) || a == b) return {Conversion::None, Conversion::None};
    if (a == ValueType::Text) return {b == ValueType::Number ? Conversion::ToNumber : Conversion::ToDate, Conversion::None};
    if (b == ValueType::Text) return {Conversion::None, a == ValueType::Number ? Conversion::ToNumber : Conversion::ToDate};
    inconsistent(a, b);
}

void StatementTranslator::convertedRun(Items run, Conversion conversion, std::string &out) {
    if (conversion == Conversion::None) {
        additiveRun(run, out);
        return;
    }
    out += conversion == Conversion::ToNumber ? " ORA_TO_NUMBER("
           : conversion == Conversion::ToDate ? " ORA_TO_DATE("
                                              : " ORA_DATE_TEXT(";
    additiveRun(run, out);
    out += ") ";
}

std::string StatementTranslator::dateLiteral(const Item &keyword, const Item &literal) const {
    // DATE 'YYYY-MM-DD' and TIMESTAMP 'YYYY-MM-DD HH24:MI:SS' (a DATE here).
    const std::string_view quoted = text(literal);
    const std::string_view value = quoted.substr(1, quoted.size() - 2);
    const bool timestamp = isWord(keyword, "TIMESTAMP");
    std::optional<DateTimeFields> date;
    if (timestamp) {
        if (value.find('.') != std::string_view::npos)
            fail(literal, "literal TIMESTAMP com frações de segundo não suportado");
        date = value.size() == 19 ? parseStoredDate(value) : std::nullopt;
    } else {
        date = value.size() == 10 ? parseStoredDate(value) : std::nullopt;
    }
    if (!date) throw db::DbError::server(1861, "literal does not match format string");
    std::string quotedDate(1, '\'');
    quotedDate.append(storedDate(*date)).append(1, '\'');
    return quotedDate;
}

bool StatementTranslator::typedFunction(std::string_view upperName, const Item &args, std::string &out) {
    static constexpr std::string_view kHandled[] = {"TO_CHAR",   "TO_DATE",        "TO_NUMBER", "TRUNC",
                                                    "ROUND",     "ADD_MONTHS",     "LAST_DAY",  "MONTHS_BETWEEN",
                                                    "NEXT_DAY",  "EXTRACT",        "DECODE",    "GREATEST",
                                                    "LEAST"};
    if (std::find(std::begin(kHandled), std::end(kHandled), upperName) == std::end(kHandled)) return false;

    if (upperName == "EXTRACT") {
        // EXTRACT(field FROM date)
        const Items inner = trimmed(args.children);
        const std::size_t from = nextSignificant(inner, 1);
        if (inner.empty() || from >= inner.size() || !isWord(inner[from], "FROM") ||
            tokens_[inner[0].first].kind != TokenKind::Word)
            fail(args, "EXTRACT sem \"campo FROM valor\"");
        const std::string field = toUpper(text(inner[0]));
        static constexpr std::string_view kFields[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
        if (std::find(std::begin(kFields), std::end(kFields), field) == std::end(kFields))
            fail(inner[0], "EXTRACT deste campo não suportado");
        const Items source = inner.subspan(from + 1);
        if (intervalExtract(field, source, out)) return true;
        if (typeOfExpression(source) == ValueType::Number || typeOfExpression(source) == ValueType::Text)
            throw db::DbError::server(30076, "invalid extract field for extract source");
        out += "ORA_EXTRACT('" + field + "', ";
        expression(source, out);
        out += ')';
        return true;
    }

    const std::vector<Items> argItems =
        trimmed(args.children).empty() ? std::vector<Items>{} : splitTopLevel(args.children, ",");
    std::vector<ValueType> types;
    for (Items a : argItems) types.push_back(typeOfExpression(a));
    if (upperName == "DECODE") padDecodeSearches(argItems);
    std::vector<std::string> values = translatedArguments(args);
    const int count = static_cast<int>(values.size());
    const OracleFunction *row = oracleFunction(upperName);
    if (count < row->minArgs || count > row->maxArgs) throw db::DbError::server(909, "invalid number of arguments");
    auto call = [&](std::string_view function) {
        out += function;
        out += '(';
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (k) out += ", ";
            out += values[k];
        }
        out += ')';
    };
    // Converts argument k to `type` as Oracle converts implicitly.
    auto convert = [&](std::size_t k, ValueType type) {
        const ValueType from = types[k];
        if (!known(from) || from == type) return;
        if (type == ValueType::Number && from == ValueType::Text) values[k] = wrapped("ORA_TO_NUMBER", values[k]);
        else if (type == ValueType::Date && from == ValueType::Text) values[k] = wrapped("ORA_TO_DATE", values[k]);
        else if (type == ValueType::Text && from == ValueType::Number) values[k] = wrapped("ORA_TO_CHAR", values[k]);
        else if (type == ValueType::Text && from == ValueType::Date) values[k] = wrapped("ORA_DATE_TEXT", values[k]);
        else inconsistent(type, from);
    };
    auto requireDate = [&](std::size_t k) {
        if (types[k] == ValueType::Number) inconsistent(ValueType::Date, ValueType::Number);
        convert(k, ValueType::Date);
    };

    if (upperName == "TO_CHAR") {
        call(count == 1 && types[0] == ValueType::Date ? "ORA_DATE_TEXT" : "ORA_TO_CHAR");
    } else if (upperName == "TO_DATE") {
        // A date given to TO_DATE is first written in the session's format.
        if (types[0] == ValueType::Date) values[0] = wrapped("ORA_DATE_TEXT", values[0]);
        call("ORA_TO_DATE");
    } else if (upperName == "TO_NUMBER") {
        call("ORA_TO_NUMBER");
    } else if (upperName == "TRUNC" || upperName == "ROUND") {
        // A model in text marks a date even where the value's type is not known.
        const bool date = types[0] == ValueType::Date || (count == 2 && types[0] == ValueType::Unknown &&
                                                          types[1] == ValueType::Text);
        if (date) call(upperName == "TRUNC" ? "ORA_TRUNC_DATE" : "ORA_ROUND_DATE");
        else {
            if (types[0] == ValueType::Text) convert(0, ValueType::Number);
            call(upperName == "TRUNC" ? "ORA_TRUNC" : "ORA_ROUND");
        }
    } else if (upperName == "ADD_MONTHS") {
        requireDate(0);
        convert(1, ValueType::Number);
        call("ORA_ADD_MONTHS");
    } else if (upperName == "LAST_DAY") {
        requireDate(0);
        call("ORA_LAST_DAY");
    } else if (upperName == "MONTHS_BETWEEN") {
        requireDate(0);
        requireDate(1);
        call("ORA_MONTHS_BETWEEN");
    } else if (upperName == "NEXT_DAY") {
        requireDate(0);
        call("ORA_NEXT_DAY");
    } else if (upperName == "DECODE") {
        // The subject and the searches take the first search's type, the
        // results the first result's.
        const ValueType searchType = types[1];
        if (known(searchType)) {
            convert(0, searchType);
            for (std::size_t k = 3; k + 1 < values.size(); k += 2) convert(k, searchType);
        }
        const ValueType resultType = types[2];
        if (known(resultType)) {
            for (std::size_t k = 4; k < values.size(); k += 2) convert(k, resultType);
            if (values.size() % 2 == 0) convert(values.size() - 1, resultType);
        }
        decode(args, values, out);
    } else {  // GREATEST, LEAST: the first argument's type
        for (std::size_t k = 1; k < values.size(); ++k)
            if (known(types[0])) convert(k, types[0]);
        if (count == 1) out += "(" + values[0] + ")";
        else call(upperName == "GREATEST" ? "MAX" : "MIN");
    }
    return true;
}

}  // namespace conferencia::oracle
