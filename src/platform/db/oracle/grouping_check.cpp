// Oracle refuses a select list that names a column neither grouped nor
// inside an aggregate (ORA-00979 with GROUP BY, ORA-00937 without it);
// SQLite would answer with the column of some row of each group. The check
// is lenient where it cannot be sure: a column matches a grouped column of
// the same last name; inside a subquery only its columns qualified by a
// table of the grouped query are (grouping_scopes.cpp), and ORDER BY's
// select-list aliases and positions stand for the select list.

#include <functional>
#include <set>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

constexpr std::string_view kAggregates[] = {"COUNT", "SUM",    "AVG",      "MIN",    "MAX",   "STDDEV",
                                            "VARIANCE", "MEDIAN", "LISTAGG", "GROUPING"};

// Words of an expression that name no column.
constexpr std::string_view kNotColumns[] = {
    "NULL", "SYSDATE", "SYSTIMESTAMP", "CURRENT_DATE", "USER",   "UID",     "ROWNUM", "LEVEL", "CASE",
    "WHEN", "THEN",    "ELSE",         "END",          "DATE",   "TIMESTAMP", "INTERVAL", "LEADING", "TRAILING",
    "BOTH", "YEAR",    "MONTH",        "DAY",          "HOUR",   "MINUTE",  "SECOND", "PRIOR", "TRUE", "FALSE"};

}  // namespace

bool StatementTranslator::singleRowByShape(const Item &subquery) const {
    // SELECT aggregate FROM ... without GROUP BY, HAVING or a set operator.
    const Items inner(subquery.children);
    const std::size_t s = nextSignificant(inner, 0);
    if (s >= inner.size() || !isWord(inner[s], "SELECT")) return false;
    std::size_t from = s + 1;
    while (from < inner.size() && !isWord(inner[from], "FROM")) ++from;
    for (std::size_t k = from; k < inner.size(); ++k)
        if (isWord(inner[k], "GROUP") || isWord(inner[k], "HAVING") || isWord(inner[k], "UNION") ||
            isWord(inner[k], "INTERSECT") || isWord(inner[k], "MINUS") || isWord(inner[k], "EXCEPT") ||
            isWord(inner[k], "CONNECT"))
            return false;
    const Items list = inner.subspan(s + 1, from - s - 1);
    if (splitTopLevel(list, ",").size() != 1) return true;  // a row of several columns: left as written
    // An aggregate anywhere in the column but inside a subquery; a window
    // (OVER) gives a row per row.
    bool aggregate = false;
    bool window = false;
    std::function<void(Items)> find = [&](Items items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind != Item::Kind::Token) {
                if (!isSubquery(items[i])) find(items[i].children);
                continue;
            }
            if (isWord(items[i], "OVER")) window = true;
            if (!isName(items[i])) continue;
            bool known = false;
            for (std::string_view a : kAggregates)
                if (equalsUpper(text(items[i]), a)) known = true;
            const std::size_t args = nextSignificant(items, i + 1);
            if (known && args < items.size() && items[args].kind == Item::Kind::Paren) aggregate = true;
        }
    };
    find(list);
    return aggregate && !window;
}

std::string StatementTranslator::normalizedText(Items items) const {
    std::string out;
    for (const Item &item : items) {
        for (std::uint32_t k = item.first; k <= item.last && k < tokens_.size(); ++k) {
            if (isTrivia(tokens_[k])) continue;
            if (tokens_[k].kind == TokenKind::QuotedIdentifier) out += text(k);
            else appendUpper(out, text(k));
            out += ' ';
        }
    }
    return out;
}

void StatementTranslator::checkGrouping(Items list, Items groupBy, bool grouped, Items having, Items orderBy,
                                        Items from) const {
    // KEEP (...) is refused by name later.
    for (const Item &item : list)
        if (isWord(item, "KEEP")) return;
    std::set<std::string> groupTexts;
    std::set<std::string> groupColumns;
    if (grouped) {
        for (Items g : groupingExpressions(groupBy)) {
            const Items e = trimmed(g);
            if (e.empty()) continue;
            groupTexts.insert(normalizedText(e));
            std::vector<std::uint32_t> parts;
            if (isName(e[0]) && chainAt(e, 0, parts) == e.size()) groupColumns.insert(toUpper(text(parts.back())));
        }
    }
    auto isAggregate = [&](std::string_view upper) {
        for (std::string_view a : kAggregates)
            if (a == upper) return true;
        return false;
    };
    // Without GROUP BY only a list with an aggregate groups its rows.
    if (!grouped) {
        bool aggregate = false;
        std::function<void(Items)> find = [&](Items items) {
            for (std::size_t i = 0; i < items.size() && !aggregate; ++i) {
                const Item &item = items[i];
                if (item.kind != Item::Kind::Token) {
                    if (!isSubquery(item)) find(item.children);
                    continue;
                }
                if (!isName(item) || !isAggregate(toUpper(text(item)))) continue;
                const std::size_t args = nextSignificant(items, i + 1);
                if (args >= items.size() || items[args].kind != Item::Kind::Paren) continue;
                const std::size_t over = nextSignificant(items, afterWithinGroup(items, args));
                if (over < items.size() && isWord(items[over], "OVER")) continue;
                aggregate = true;
            }
        };
        find(list);
        if (!aggregate) return;
    }
    auto fail = [&] {
        if (grouped) throw db::DbError::server(979, "not a GROUP BY expression");
        throw db::DbError::server(937, "not a single-group group function");
    };
    const std::set<std::string, std::less<>> outerNames = fromNames(from);
    auto groupedColumn = [&](Items chain, std::uint32_t column) {
        return grouped && (groupTexts.count(normalizedText(chain)) || groupColumns.count(upperName({column})));
    };
    std::set<std::string, std::less<>> orderAliases;  // while ORDER BY is checked
    std::function<void(Items)> check = [&](Items items) {
        if (grouped && groupTexts.count(normalizedText(trimmed(items)))) return;
        for (std::size_t i = 0; i < items.size();) {
            const Item &item = items[i];
            if (item.kind != Item::Kind::Token) {
                if (!isSubquery(item)) check(item.children);
                else if (ungroupedOuterColumn(item, outerNames, groupedColumn)) fail();
                ++i;
                continue;
            }
            if (!isName(item) || isBoundary(item)) {
                ++i;
                continue;
            }
            std::vector<std::uint32_t> parts;
            const std::size_t end = chainAt(items, i, parts);
            const std::size_t next = nextSignificant(items, end);
            if (next < items.size() && items[next].kind == Item::Kind::Paren && !isJoinMark(items[next])) {
                // A call: an aggregate or an analytic call is whole; another's
                // arguments are checked in turn, unless the call is grouped.
                const std::size_t within = afterWithinGroup(items, next);  // LISTAGG's order is the group's own
                const std::size_t over = nextSignificant(items, within);
                const bool analytic = over < items.size() && isWord(items[over], "OVER");
                std::size_t after = within;
                if (analytic) after = nextSignificant(items, over + 1) + 1;
                const bool whole = grouped && groupTexts.count(normalizedText(items.subspan(i, next + 1 - i)));
                if (!analytic && !whole && !(parts.size() == 1 && isAggregate(toUpper(text(parts[0])))))
                    check(items[next].children);
                i = std::min(after, items.size());
                continue;
            }
            const std::size_t chainStart = i;
            i = end;
            // "t.*"
            if (end + 1 < items.size() && isSymbol(items[end], ".") && isSymbol(items[end + 1], "*")) {
                i = end + 2;
                continue;
            }
            if (parts.size() == 1 && tokens_[parts[0]].kind == TokenKind::Word) {
                bool notColumn = false;
                for (std::string_view w : kNotColumns)
                    if (equalsUpper(text(parts[0]), w)) notColumn = true;
                if (notColumn) continue;
            }
            if (parts.size() >= 2 && tokens_[parts[0]].kind == TokenKind::Word && catalog_.isSchema(toUpper(text(parts[0]))))
                continue;  // a server function, or a sequence
            if (isSequenceReference(parts)) continue;
            if (parts.size() == 1 && orderAliases.count(upperName(parts))) continue;
            if (groupedColumn(items.subspan(chainStart, end - chainStart), parts.back())) continue;
            fail();
        }
    };
    for (Items entry : splitTopLevel(list, ",")) {
        const Items core = trimmed(entry);
        if (core.empty()) continue;
        const Items expr = trimmed(core.subspan(0, selectItemExpressionEnd(core)));
        if (expr.empty() || (expr.size() == 1 && isSymbol(expr[0], "*"))) continue;
        check(expr);
    }
    // HAVING knows no aliases: only grouped columns and aggregates.
    if (grouped && !trimmed(having).empty()) check(having);
    // ORDER BY sorts the groups: a select item, its alias or position, or
    // what the select list could hold.
    if (trimmed(orderBy).empty()) return;
    std::set<std::string> itemTexts;
    for (Items entry : splitTopLevel(list, ",")) {
        const Items core = trimmed(entry);
        if (core.empty()) continue;
        const std::size_t exprEnd = selectItemExpressionEnd(core);
        itemTexts.insert(normalizedText(trimmed(core.subspan(0, exprEnd))));
        if (exprEnd < core.size() && isName(core.back())) orderAliases.insert(upperName({core.back().first}));
    }
    for (Items expr : orderByExpressions(orderBy))
        if (!expr.empty() && !itemTexts.count(normalizedText(expr))) check(expr);
}

void StatementTranslator::checkDistinctOrder(Items list, Items orderBy) const {
    // With DISTINCT, Oracle sorts only by what the rows keep: a column of
    // ORDER BY that the select list neither selects nor names is ORA-01791
    // (SQLite would sort by some row's value). Lenient beyond bare columns.
    const std::size_t first = nextSignificant(list, 0);
    if (first >= list.size() || !(isWord(list[first], "DISTINCT") || isWord(list[first], "UNIQUE"))) return;
    auto nameOf = [&](std::uint32_t token) {
        const std::string_view written = text(token);
        return tokens_[token].kind == TokenKind::QuotedIdentifier ? std::string(written.substr(1, written.size() - 2))
                                                                  : toUpper(written);
    };
    std::set<std::string> texts;
    std::set<std::string> names;
    for (Items entry : splitTopLevel(list.subspan(first + 1), ",")) {
        const Items core = trimmed(entry);
        if (core.empty() || isSymbol(core.back(), "*")) return;
        const std::size_t exprEnd = selectItemExpressionEnd(core);
        const Items expr = trimmed(core.subspan(0, exprEnd));
        texts.insert(normalizedText(expr));
        if (exprEnd < core.size() && isName(core.back())) names.insert(nameOf(core.back().first));
        if (!expr.empty() && isName(expr.back())) names.insert(nameOf(expr.back().first));
    }
    for (Items entry : splitTopLevel(orderBy, ",")) {
        Items core = trimmed(entry);
        std::size_t end = 0;
        while (end < core.size() && !isWord(core[end], "ASC") && !isWord(core[end], "DESC") && !isWord(core[end], "NULLS"))
            ++end;
        core = trimmed(core.subspan(0, end));
        if (core.empty() || !isName(core[0]) || texts.count(normalizedText(core))) continue;
        std::vector<std::uint32_t> parts;
        if (chainAt(core, 0, parts) != core.size() || parts.size() > 2) continue;
        if (names.count(nameOf(parts.back()))) continue;
        throw db::DbError::server(1791, "not a SELECTed expression");
    }
}

void StatementTranslator::checkAliasesInWhere(Items list, Items where) const {
    // Oracle's WHERE (GROUP BY, HAVING) sees the columns of FROM, never the
    // select list's aliases, where SQLite falls back on an alias: a name that
    // no table has and only an alias gives is ORA-00904. Lenient with WITH.
    if (!withSubqueries_.empty()) return;
    std::set<std::string, std::less<>> aliases;
    for (Items entry : splitTopLevel(list, ",")) {
        const Items core = trimmed(entry);
        if (core.empty() || selectItemExpressionEnd(core) >= core.size()) continue;
        const Item &alias = core.back();
        if (alias.kind == Item::Kind::Token && tokens_[alias.first].kind == TokenKind::Word)
            aliases.insert(toUpper(text(alias)));
    }
    if (aliases.empty()) return;
    std::function<void(Items)> scan = [&](Items items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item &item = items[i];
            if (item.kind != Item::Kind::Token) {
                if (!isSubquery(item)) scan(item.children);
                continue;
            }
            if (tokens_[item.first].kind != TokenKind::Word) continue;
            const std::string name = toUpper(text(item));
            if (!aliases.count(name)) continue;
            std::size_t before = i;
            while (before > 0 && isTriviaItem(items[before - 1])) --before;
            before = before == 0 ? items.size() : before - 1;
            const std::size_t after = nextSignificant(items, i + 1);
            if (before < items.size() && isSymbol(items[before], ".")) continue;
            if (after < items.size() && (isSymbol(items[after], ".") || items[after].kind == Item::Kind::Paren)) continue;
            if (catalog_.mayHaveColumn(name) || subqueryColumnType("", name) != ValueType::Null) continue;
            throw db::DbError::server(904, "\"" + name + "\": invalid identifier");
        }
    };
    scan(where);
}

}  // namespace conferencia::oracle
