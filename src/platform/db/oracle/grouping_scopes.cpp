// The grouping check beyond the select list's own level. A subquery in the
// select list, HAVING or ORDER BY of a grouped query sees one row per group:
// a column it takes from the grouped query must be grouped too (Oracle:
// ORA-00979, or ORA-00937 without GROUP BY). Only columns qualified by a
// name of the grouped query's FROM that no FROM inside the subquery gives
// are taken for the grouped query's; an unqualified name may be the
// subquery's own, and is left alone.

#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

bool endsFrom(std::string_view upper) {
    return upper == "WHERE" || upper == "GROUP" || upper == "HAVING" || upper == "ORDER" || upper == "CONNECT" ||
           upper == "START" || upper == "UNION" || upper == "INTERSECT" || upper == "MINUS" || upper == "EXCEPT" ||
           upper == "FETCH" || upper == "OFFSET" || upper == "FOR" || upper == "MODEL" || upper == "WINDOW";
}

}  // namespace

std::set<std::string, std::less<>> StatementTranslator::fromNames(Items from) const {
    std::set<std::string, std::less<>> names;
    for (const Item &item : from)
        if (isName(item)) names.insert(upperName({item.first}));
    return names;
}

void StatementTranslator::nestedFromNames(Items items, std::set<std::string, std::less<>> &names) const {
    bool inFrom = false;
    for (const Item &item : items) {
        if (item.kind != Item::Kind::Token) {
            nestedFromNames(item.children, names);
            continue;
        }
        if (isWord(item, "FROM")) inFrom = true;
        else if (tokens_[item.first].kind == TokenKind::Word && endsFrom(toUpper(text(item)))) inFrom = false;
        else if (inFrom && isName(item)) names.insert(upperName({item.first}));
    }
}

bool StatementTranslator::ungroupedOuterColumn(const Item &subquery, const std::set<std::string, std::less<>> &outerNames,
                                               const std::function<bool(Items, std::uint32_t)> &grouped) const {
    if (outerNames.empty()) return false;
    std::set<std::string, std::less<>> inner;
    nestedFromNames(subquery.children, inner);
    std::function<bool(Items)> scan = [&](Items items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item &item = items[i];
            if (item.kind != Item::Kind::Token) {
                if (scan(item.children)) return true;
                continue;
            }
            if (!isName(item)) continue;
            // "q.c" standing alone: not a longer chain, not a call.
            if (i > 0 && isSymbol(items[i - 1], ".")) continue;
            std::vector<std::uint32_t> parts;
            const std::size_t end = chainAt(items, i, parts);
            const std::size_t next = nextSignificant(items, end);
            const bool call = next < items.size() && items[next].kind == Item::Kind::Paren && !isJoinMark(items[next]);
            const std::size_t at = i;
            i = end - 1;
            if (parts.size() != 2 || call) continue;
            const std::string qualifier = upperName({parts[0]});
            if (!outerNames.count(qualifier) || inner.count(qualifier)) continue;
            if (!grouped(items.subspan(at, end - at), parts[1])) return true;
        }
        return false;
    };
    return scan(subquery.children);
}

std::vector<Items> StatementTranslator::orderByExpressions(Items orderBy) const {
    std::vector<Items> expressions;
    for (Items entry : splitTopLevel(orderBy, ",")) {
        const Items core = trimmed(entry);
        std::size_t end = 0;
        while (end < core.size() && !isWord(core[end], "ASC") && !isWord(core[end], "DESC") && !isWord(core[end], "NULLS"))
            ++end;
        expressions.push_back(trimmed(core.subspan(0, end)));
    }
    return expressions;
}

}  // namespace conferencia::oracle
