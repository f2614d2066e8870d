// GROUP BY ROLLUP, CUBE and GROUPING SETS, and GROUPING, GROUPING_ID and
// GROUP_ID. SQLite 3.40 has none of them: each source row is joined to a
// table of set numbers and grouped by the number and by every grouping
// expression under a CASE that keeps it only in the sets that have it. The
// select list, HAVING and ORDER BY see a grouping expression as NULL where
// its set leaves it out, and the GROUPING functions as constants per set.
// Oracle returns no row for an empty source, the grand total included, and
// so does the join.

#include <algorithm>
#include <functional>

#include "platform/db/db_error.h"
#include "platform/db/oracle/grouping_sets.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

// More sets than a closing script ever writes; a CUBE of many columns
// would otherwise grow the statement without bound.
constexpr std::size_t kMaxGroupingSets = 4096;

// Inside these the columns are the source rows', not the grouped ones.
constexpr std::string_view kAggregates[] = {"COUNT", "SUM",    "AVG",      "MIN",    "MAX",
                                            "STDDEV", "VARIANCE", "MEDIAN", "LISTAGG"};

bool isGroupingFunction(std::string_view upper) {
    return upper == "GROUPING" || upper == "GROUPING_ID" || upper == "GROUP_ID";
}

using Set = std::vector<std::size_t>;  // indexes of expressions

Set unionOf(const Set &a, const Set &b) {
    Set u = a;
    for (std::size_t e : b)
        if (std::find(u.begin(), u.end(), e) == u.end()) u.push_back(e);
    return u;
}

}  // namespace

std::size_t GroupingPlan::find(const std::string &text, const std::string &columnName) const {
    for (std::size_t e = 0; e < expressions.size(); ++e)
        if (expressions[e].text == text) return e;
    // t.conta names the column grouped as conta, as the grouping check takes it.
    if (!columnName.empty())
        for (std::size_t e = 0; e < expressions.size(); ++e)
            if (expressions[e].columnName == columnName) return e;
    return std::string::npos;
}

bool GroupingPlan::partial(std::size_t e) const {
    return std::any_of(sets.begin(), sets.end(), [&](const std::vector<bool> &s) { return !s[e]; });
}

std::string GroupingPlan::setsWith(std::size_t e) const {
    std::string list;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        if (!sets[s][e]) continue;
        if (!list.empty()) list += ',';
        list += std::to_string(s);
    }
    return list.empty() ? std::string("-1") : list;
}

bool StatementTranslator::hasGroupingExtension(Items groupBy) const {
    for (Items element : splitTopLevel(groupBy, ",")) {
        const Items e = trimmed(element);
        if (e.empty()) continue;
        const std::size_t n = nextSignificant(e, 1);
        if ((isWord(e[0], "ROLLUP") || isWord(e[0], "CUBE")) && n < e.size() && e[n].kind == Item::Kind::Paren) return true;
        if (isWord(e[0], "GROUPING") && n < e.size() && isWord(e[n], "SETS")) return true;
        // GROUP BY (a, b), c: a composite column is a set of its own (not a call's arguments).
        if (e.size() == 1 && e[0].kind == Item::Kind::Paren && !isSubquery(e[0]) &&
            (trimmed(e[0].children).empty() || splitTopLevel(e[0].children, ",").size() > 1))
            return true;
    }
    return false;
}

void StatementTranslator::parseGroupBy(Items groupBy, GroupingPlan &plan) const {
    auto expressionIndex = [&](Items e) {
        const Items core = trimmed(e);
        if (core.empty()) fail(e.empty() ? groupBy[0] : e[0], "termo vazio no GROUP BY");
        std::string normalized = normalizedText(core);
        for (std::size_t k = 0; k < plan.expressions.size(); ++k)
            if (plan.expressions[k].text == normalized) return k;
        std::string column;
        std::vector<std::uint32_t> parts;
        if (isName(core[0]) && chainAt(core, 0, parts) == core.size() && tokens_[parts.back()].kind == TokenKind::Word)
            column = toUpper(text(parts.back()));
        plan.expressions.push_back({core, std::move(normalized), std::move(column)});
        return plan.expressions.size() - 1;
    };
    // (a, b) is one unit of the sets; () the empty one; anything else an expression.
    auto unitOf = [&](Items u) {
        const Items core = trimmed(u);
        Set set;
        if (core.size() == 1 && core[0].kind == Item::Kind::Paren && !isSubquery(core[0])) {
            if (trimmed(core[0].children).empty()) return set;
            for (Items e : splitTopLevel(core[0].children, ",")) set = unionOf(set, {expressionIndex(e)});
            return set;
        }
        set.push_back(expressionIndex(core));
        return set;
    };
    auto tooMany = [&](const Item &at, std::size_t count) {
        if (count > kMaxGroupingSets) fail(at, "GROUP BY com conjuntos de agrupamento demais");
    };
    // ROLLUP(a, b) or CUBE(a, b) at `i`; false when `element` is neither.
    auto extension = [&](Items element, std::vector<Set> &sets) {
        const std::size_t i = nextSignificant(element, 0);
        if (i >= element.size() || !(isWord(element[i], "ROLLUP") || isWord(element[i], "CUBE"))) return false;
        const std::size_t p = nextSignificant(element, i + 1);
        if (p >= element.size() || element[p].kind != Item::Kind::Paren) return false;
        if (nextSignificant(element, p + 1) < element.size())
            fail(element[nextSignificant(element, p + 1)], "texto inesperado depois de ROLLUP ou CUBE");
        if (trimmed(element[p].children).empty()) fail(element[p], "ROLLUP ou CUBE sem expressões");
        std::vector<Set> units;
        for (Items u : splitTopLevel(element[p].children, ",")) units.push_back(unitOf(u));
        if (isWord(element[i], "ROLLUP")) {
            for (std::size_t k = units.size() + 1; k-- > 0;) {
                Set s;
                for (std::size_t j = 0; j < k; ++j) s = unionOf(s, units[j]);
                sets.push_back(std::move(s));
            }
        } else {
            if (units.size() > 12) tooMany(element[i], kMaxGroupingSets + 1);
            const std::size_t n = units.size();
            for (std::size_t m = (std::size_t{1} << n); m-- > 0;) {
                Set s;
                for (std::size_t j = 0; j < n; ++j)
                    if (m & (std::size_t{1} << (n - 1 - j))) s = unionOf(s, units[j]);
                sets.push_back(std::move(s));
            }
        }
        return true;
    };
    std::vector<Set> product{Set{}};
    for (Items element : splitTopLevel(groupBy, ",")) {
        const Items core = trimmed(element);
        if (core.empty()) fail(element.empty() ? groupBy[0] : element[0], "termo vazio no GROUP BY");
        std::vector<Set> sets;
        if (isWord(core[0], "GROUPING") && core.size() > 1 && isWord(core[nextSignificant(core, 1)], "SETS")) {
            const std::size_t p = nextSignificant(core, nextSignificant(core, 1) + 1);
            if (p >= core.size() || core[p].kind != Item::Kind::Paren) fail(core[0], "GROUPING SETS sem a lista entre parênteses");
            if (nextSignificant(core, p + 1) < core.size())
                fail(core[nextSignificant(core, p + 1)], "texto inesperado depois de GROUPING SETS");
            if (trimmed(core[p].children).empty()) fail(core[p], "GROUPING SETS sem conjuntos");
            for (Items member : splitTopLevel(core[p].children, ",")) {
                const Items m = trimmed(member);
                if (!m.empty() && isWord(m[0], "GROUPING")) fail(m[0], "GROUPING SETS dentro de GROUPING SETS não é suportado");
                if (!extension(member, sets)) sets.push_back(unitOf(member));
            }
        } else if (!extension(element, sets)) {
            sets.push_back(unitOf(element));
        }
        tooMany(core[0], product.size() * sets.size());
        std::vector<Set> next;
        for (const Set &a : product)
            for (const Set &b : sets) next.push_back(unionOf(a, b));
        product = std::move(next);
    }
    for (const Set &s : product) {
        std::vector<bool> has(plan.expressions.size(), false);
        for (std::size_t e : s) has[e] = true;
        plan.sets.push_back(std::move(has));
    }
}

std::optional<GroupingPlan> StatementTranslator::groupingPlanOf(Items groupBy, Items select) const {
    GroupingPlan plan;
    plan.rewritten = hasGroupingExtension(groupBy);
    if (!plan.rewritten) {
        // A plain GROUP BY needs a plan only for GROUPING and its kin (all 0 there).
        bool named = false;
        std::function<void(Items)> find = [&](Items items) {
            for (const Item &item : items) {
                if (named) return;
                if (item.kind != Item::Kind::Token) {
                    if (!isSubquery(item)) find(item.children);
                } else if (isWord(item, "GROUPING") || isWord(item, "GROUPING_ID") || isWord(item, "GROUP_ID")) {
                    named = true;
                }
            }
        };
        find(select);
        if (!named) return std::nullopt;
    }
    parseGroupBy(groupBy, plan);
    return plan;
}

std::string StatementTranslator::groupingSetsTable(const GroupingPlan *plan) {
    if (!plan || !plan->rewritten) return {};
    std::string table = "(SELECT column1 AS N FROM (VALUES ";
    for (std::size_t s = 0; s < plan->sets.size(); ++s) {
        if (s) table += ',';
        table += '(' + std::to_string(s) + ')';
    }
    return table + ")) ORA_GS";
}

void StatementTranslator::groupingSetsGroupBy(const GroupingPlan &plan, std::string &out) {
    const GroupingScope plain(*this, nullptr);
    out += " ORA_GS.N";
    for (std::size_t e = 0; e < plan.expressions.size(); ++e) {
        const bool partial = plan.partial(e);
        out += partial ? ", (CASE WHEN ORA_GS.N IN (" + plan.setsWith(e) + ") THEN (" : ", (";
        expression(plan.expressions[e].items, out);
        out += partial ? ") END)" : ")";
    }
    out += ' ';
}

void StatementTranslator::groupingFunction(std::string_view upper, const Item &args, std::string &out) {
    const GroupingPlan &plan = *grouping_;
    std::vector<std::size_t> arguments;
    if (!trimmed(args.children).empty())
        for (Items a : splitTopLevel(args.children, ",")) {
            const Items core = trimmed(a);
            if (core.empty()) fail(args, "argumento de função vazio");
            std::vector<std::uint32_t> parts;
            std::string column;
            if (isName(core[0]) && chainAt(core, 0, parts) == core.size() && tokens_[parts.back()].kind == TokenKind::Word)
                column = toUpper(text(parts.back()));
            const std::size_t e = plan.find(normalizedText(core), column);
            if (e == std::string::npos) throw db::DbError::server(979, "not a GROUP BY expression");
            arguments.push_back(e);
        }
    if ((upper == "GROUPING" && arguments.size() != 1) || (upper == "GROUPING_ID" && arguments.empty()) ||
        (upper == "GROUP_ID" && !arguments.empty()))
        throw db::DbError::server(909, "invalid number of arguments");
    // The value of each set: GROUPING's bits, most significant first, or
    // for GROUP_ID the number of equal sets before it.
    std::vector<long long> values;
    for (std::size_t s = 0; s < plan.sets.size(); ++s) {
        long long v = 0;
        if (upper == "GROUP_ID") {
            for (std::size_t t = 0; t < s; ++t) v += plan.sets[t] == plan.sets[s] ? 1 : 0;
        } else {
            for (std::size_t e : arguments) v = v * 2 + (plan.sets[s][e] ? 0 : 1);
        }
        values.push_back(v);
    }
    if (std::all_of(values.begin(), values.end(), [&](long long v) { return v == values[0]; })) {
        out += std::to_string(values[0]);
        return;
    }
    out += "(CASE ORA_GS.N";
    for (std::size_t s = 0; s < values.size(); ++s)
        out += " WHEN " + std::to_string(s) + " THEN " + std::to_string(values[s]);
    out += " END)";
}

std::size_t StatementTranslator::groupedOperand(Items items, std::size_t i, std::string &out) {
    std::vector<std::uint32_t> parts;
    std::size_t end = chainAt(items, i, parts);
    if (end + 1 < items.size() && isSymbol(items[end], ".") && isSymbol(items[end + 1], "*")) return 0;
    const std::size_t n = nextSignificant(items, end);
    const bool call = n < items.size() && items[n].kind == Item::Kind::Paren && !isJoinMark(items[n]);
    bool analytic = false;
    if (call) {
        const std::size_t over = nextSignificant(items, n + 1);
        analytic = over < items.size() && isWord(items[over], "OVER");
        end = n + 1;
    }
    const bool word = parts.size() == 1 && tokens_[parts[0]].kind == TokenKind::Word;
    const std::string upper = word ? toUpper(text(parts[0])) : std::string();
    if (call && !analytic && isGroupingFunction(upper)) {
        groupingFunction(upper, items[n], out);
        return n + 1;
    }
    std::string column;
    if (!call && tokens_[parts.back()].kind == TokenKind::Word) column = toUpper(text(parts.back()));
    const std::size_t e = grouping_->find(normalizedText(items.subspan(i, end - i)), column);
    const bool aggregate =
        call && !analytic && std::find(std::begin(kAggregates), std::end(kAggregates), upper) != std::end(kAggregates);
    if (e == std::string::npos && !aggregate) return 0;
    const bool nulled = e != std::string::npos && grouping_->partial(e);
    if (nulled) out += "(CASE WHEN ORA_GS.N IN (" + grouping_->setsWith(e) + ") THEN ";
    std::size_t next = 0;
    {
        const GroupingScope plain(*this, nullptr);
        next = nameOrCall(items, i, out);
    }
    if (nulled) out += " END)";
    return next;
}

bool StatementTranslator::groupedExpression(Items items, std::string &out) {
    const Items core = trimmed(items);
    // ORDER BY's ASC, DESC and NULLS FIRST / LAST stay after the expression.
    std::size_t exprEnd = core.size();
    for (std::size_t k = 0; k < core.size(); ++k)
        if (isWord(core[k], "ASC") || isWord(core[k], "DESC") || isWord(core[k], "NULLS")) {
            exprEnd = k;
            break;
        }
    const Items expr = trimmed(core.subspan(0, exprEnd));
    if (expr.empty()) return false;
    std::vector<std::uint32_t> parts;
    // A single name or call is nameOrCall's (groupedOperand).
    if (isName(expr[0])) {
        const std::size_t end = chainAt(expr, 0, parts);
        const std::size_t n = nextSignificant(expr, end);
        if (end == expr.size() || (n + 1 == expr.size() && expr[n].kind == Item::Kind::Paren)) return false;
    }
    const std::size_t e = grouping_->find(normalizedText(expr), std::string());
    if (e == std::string::npos) return false;
    const std::size_t leading = static_cast<std::size_t>(expr.data() - items.data());
    for (std::size_t k = 0; k < leading; ++k) emitToken(items[k], out);
    const bool nulled = grouping_->partial(e);
    if (nulled) out += "(CASE WHEN ORA_GS.N IN (" + grouping_->setsWith(e) + ") THEN (";
    {
        const GroupingScope plain(*this, nullptr);
        expression(expr, out);
    }
    if (nulled) out += ") END)";
    for (std::size_t k = leading + expr.size(); k < items.size(); ++k) emitToken(items[k], out);
    return true;
}

std::vector<Items> StatementTranslator::groupingExpressions(Items groupBy) const {
    std::vector<Items> list;
    if (!hasGroupingExtension(groupBy)) {
        for (Items g : splitTopLevel(groupBy, ",")) list.push_back(g);
        return list;
    }
    GroupingPlan plan;
    parseGroupBy(groupBy, plan);
    for (const GroupingPlan::Expression &e : plan.expressions) list.push_back(e.items);
    return list;
}

}  // namespace conferencia::oracle
