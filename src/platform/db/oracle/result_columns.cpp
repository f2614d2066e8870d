// The types of a query's result columns as the statement gives them, for
// the driver that reads the rows: a column is a date because its expression
// is one, never because its text looks like one.

#include <algorithm>

#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

using Type = ResultColumn::Type;

bool known(Type t) { return t == Type::Text || t == Type::Number || t == Type::Date; }

}  // namespace

std::vector<ResultColumn> alignedResultColumns(const std::vector<ResultColumn> &columns, std::size_t count) {
    const auto expanded = static_cast<std::size_t>(
        std::count_if(columns.begin(), columns.end(), [](const ResultColumn &c) { return c.type == Type::Expanded; }));
    if (expanded == 0 && columns.size() == count) return columns;
    if (expanded != 1 || columns.size() - 1 > count) return std::vector<ResultColumn>(count);
    std::vector<ResultColumn> aligned;
    aligned.reserve(count);
    for (const ResultColumn &c : columns) {
        if (c.type != Type::Expanded) aligned.push_back(c);
        else aligned.resize(aligned.size() + count - (columns.size() - 1));
    }
    return aligned;
}

ResultColumn StatementTranslator::resultColumnOf(Items expr) const {
    switch (typeOfExpression(expr)) {
        case ValueType::Text: return {Type::Text, {}};
        case ValueType::Number: return {Type::Number, {}};
        case ValueType::Date: return {Type::Date, {}};
        case ValueType::Null: return {};
        case ValueType::Unknown: break;
    }
    Items core = trimmed(expr);
    // "(:d)" is ":d".
    while (core.size() == 1 && core[0].kind == Item::Kind::Paren && !isSubquery(core[0])) core = trimmed(core[0].children);
    if (core.size() == 1 && core[0].kind == Item::Kind::Token && tokens_[core[0].first].kind == TokenKind::Parameter) {
        std::string name;
        for (const char c : text(core[0]).substr(1)) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return {Type::Parameter, std::move(name)};
    }
    // "+" and "-" on operands typed at run time give a number or a date (ORA_PLUS, ORA_MINUS).
    const bool concatenation = std::any_of(core.begin(), core.end(), [&](const Item &item) { return isSymbol(item, "||"); });
    if (!concatenation && !additiveOperators(core).empty()) return {Type::NumberOrDate, {}};
    return {};
}

std::vector<ResultColumn> StatementTranslator::selectListColumns(Items list) const {
    std::vector<ResultColumn> columns;
    std::size_t s = nextSignificant(list, 0);
    if (s < list.size() && (isWord(list[s], "DISTINCT") || isWord(list[s], "UNIQUE") || isWord(list[s], "ALL"))) ++s;
    for (Items entry : splitTopLevel(list.subspan(std::min(s, list.size())), ",")) {
        const Items core = trimmed(entry);
        if (core.empty()) {
            columns.emplace_back();
            continue;
        }
        const Items e = trimmed(core.subspan(0, selectItemExpressionEnd(core)));
        const bool star = e.size() == 1 && isSymbol(e[0], "*");
        const bool qualifiedStar = e.size() >= 3 && isSymbol(e.back(), "*") && isSymbol(e[e.size() - 2], ".");
        if (!star && !qualifiedStar) {
            columns.push_back(resultColumnOf(e));
            continue;
        }
        // "*" of a FROM that is one subquery, "x.*" of the subquery x: its columns.
        const Item *subquery = nullptr;
        if (!fromScopes_.empty()) {
            const FromSubqueries &scope = fromScopes_.back();
            if (star) subquery = scope.onlySource;
            else if (e.size() == 3 && isName(e[0]) && tokens_[e[0].first].kind == TokenKind::Word) {
                const std::string alias = toUpper(text(e[0]));
                for (const AliasedSubquery &a : scope.aliased)
                    if (a.upperAlias == alias) subquery = a.paren;
            }
        }
        if (!subquery) {
            columns.push_back({Type::Expanded, {}});
            continue;
        }
        const std::vector<ResultColumn> inner = subqueryColumns(*subquery);
        columns.insert(columns.end(), inner.begin(), inner.end());
    }
    return columns;
}

std::vector<ResultColumn> StatementTranslator::subqueryColumns(const Item &paren) const {
    const Items member(paren.children);
    const std::size_t k = nextSignificant(member, 0);
    if (k >= member.size() || !isWord(member[k], "SELECT")) return {{Type::Expanded, {}}};
    std::size_t end = k + 1;
    while (end < member.size() && !isWord(member[end], "FROM")) ++end;
    // Its names are those of its own FROM clause.
    const SubqueryScope inner(*this, paren);
    return selectListColumns(member.subspan(k + 1, end - k - 1));
}

std::vector<ResultColumn> StatementTranslator::mergedMemberColumns(const std::vector<std::vector<ResultColumn>> &members) {
    if (members.empty()) return {};
    // A column of UNION, INTERSECT or MINUS has the type of the first member
    // that gives it one (the members agree where they have types).
    std::vector<ResultColumn> merged = members.front();
    auto hasExpanded = [](const std::vector<ResultColumn> &m) {
        return std::any_of(m.begin(), m.end(), [](const ResultColumn &c) { return c.type == Type::Expanded; });
    };
    if (hasExpanded(merged)) return merged;
    for (std::size_t m = 1; m < members.size(); ++m) {
        if (members[m].size() != merged.size() || hasExpanded(members[m])) continue;
        for (std::size_t k = 0; k < merged.size(); ++k)
            if (!known(merged[k].type) && known(members[m][k].type)) merged[k] = members[m][k];
    }
    return merged;
}

}  // namespace conferencia::oracle
