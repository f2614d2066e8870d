// LISTAGG([ALL | DISTINCT] value [, delimiter] [ON OVERFLOW ERROR])
// WITHIN GROUP (ORDER BY ...) [OVER (PARTITION BY ...)] as a call of
// ORA_LISTAGG (listagg_function.h), the sort keys passed beside the value
// and sorted by the aggregate. Other ordered aggregates stay refused.

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {

std::size_t StatementTranslator::afterWithinGroup(Items items, std::size_t call) const {
    const std::size_t within = nextSignificant(items, call + 1);
    if (within >= items.size() || !isWord(items[within], "WITHIN")) return call + 1;
    const std::size_t group = nextSignificant(items, within + 1);
    const std::size_t paren = nextSignificant(items, group + 1);
    if (group >= items.size() || !isWord(items[group], "GROUP") || paren >= items.size() ||
        items[paren].kind != Item::Kind::Paren)
        fail(items[within], "esperado GROUP (ORDER BY ...) depois de WITHIN");
    return paren + 1;
}

std::size_t StatementTranslator::orderedAggregate(Items items, std::size_t i, std::size_t call, bool oneName,
                                                  std::string &out) {
    const bool listagg = oneName && isWord(items[i], "LISTAGG");
    const std::size_t within = nextSignificant(items, call + 1);
    const bool hasWithin = within < items.size() && isWord(items[within], "WITHIN");
    if (!listagg) {
        if (hasWithin) fail(items[within], "WITHIN GROUP fora de LISTAGG não é suportado");
        return 0;
    }
    if (!hasWithin) throw db::DbError::server(2000, "missing WITHIN keyword");
    const std::size_t after = afterWithinGroup(items, call);
    const Items order = trimmed(items[after - 1].children);
    if (order.empty() || !isWord(order[0], "ORDER") || nextSignificant(order, 1) >= order.size() ||
        !isWord(order[nextSignificant(order, 1)], "BY"))
        fail(items[after - 1], "esperado ORDER BY em WITHIN GROUP");
    const Descent descent(*this, items[call]);

    // The arguments: [ALL | DISTINCT] value [, delimiter] [ON OVERFLOW ...].
    Items args = trimmed(items[call].children);
    bool distinct = false;
    if (!args.empty() && (isWord(args[0], "ALL") || isWord(args[0], "DISTINCT"))) {
        distinct = isWord(args[0], "DISTINCT");
        args = trimmed(args.subspan(1));
    }
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (!isWord(args[k], "ON")) continue;
        const std::size_t overflow = nextSignificant(args, k + 1);
        const std::size_t mode = nextSignificant(args, overflow + 1);
        if (overflow >= args.size() || !isWord(args[overflow], "OVERFLOW") || mode >= args.size())
            fail(args[k], "esperado ON OVERFLOW ERROR em LISTAGG");
        if (isWord(args[mode], "TRUNCATE")) fail(args[mode], "LISTAGG ... ON OVERFLOW TRUNCATE não é suportado");
        if (!isWord(args[mode], "ERROR") || nextSignificant(args, mode + 1) < args.size())
            fail(args[mode], "esperado ON OVERFLOW ERROR em LISTAGG");
        args = trimmed(args.subspan(0, k));  // ERROR is what happens anyway
        break;
    }
    const std::vector<Items> values = args.empty() ? std::vector<Items>{} : splitTopLevel(args, ",");
    if (values.empty() || values.size() > 2) throw db::DbError::server(909, "invalid number of arguments");
    for (Items v : values)
        if (trimmed(v).empty()) fail(items[call], "argumento de função vazio");

    // The value as text, as Oracle converts it: a number as TO_CHAR writes
    // it, a date in the session's format.
    out += "ORA_LISTAGG(";
    const ValueType type = typeOfExpression(values[0]);
    out += type == ValueType::Date ? "ORA_DATE_TEXT(" : (type == ValueType::Text ? "(" : "ORA_TO_CHAR(");
    expression(values[0], out);
    out += "), ";
    if (values.size() == 2) expression(values[1], out);
    else out += "NULL";
    // The keys, each with its direction and the place of its NULLs.
    std::string flags(distinct ? "D" : "A");
    std::string keys;
    const Items terms = order.subspan(nextSignificant(order, 1) + 1);
    for (Items term : splitTopLevel(terms, ",")) {
        const Items t = trimmed(term);
        if (t.empty()) fail(items[after - 1], "termo vazio no ORDER BY");
        std::size_t keyEnd = t.size();
        bool descending = false;
        int nulls = 0;  // 0: the direction's default, 1 first, 2 last
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (!isWord(t[k], "ASC") && !isWord(t[k], "DESC") && !isWord(t[k], "NULLS")) continue;
            if (keyEnd == t.size()) keyEnd = k;
            if (isWord(t[k], "DESC")) descending = true;
            if (isWord(t[k], "NULLS")) {
                const std::size_t w = nextSignificant(t, k + 1);
                if (w >= t.size() || !(isWord(t[w], "FIRST") || isWord(t[w], "LAST"))) fail(t[k], "esperado FIRST ou LAST depois de NULLS");
                nulls = isWord(t[w], "FIRST") ? 1 : 2;
            }
        }
        if (keyEnd == 0) fail(t[0], "termo vazio no ORDER BY");
        // Oracle sorts NULL as the largest value.
        const bool nullsFirst = nulls == 0 ? descending : nulls == 1;
        flags += descending ? 'D' : 'A';
        flags += nullsFirst ? 'F' : 'L';
        keys += ", ";
        expression(t.subspan(0, keyEnd), keys);
    }
    out += ", '" + flags + "'" + keys + ")";

    // OVER takes only PARTITION BY here.
    const std::size_t over = nextSignificant(items, after);
    if (over < items.size() && isWord(items[over], "OVER")) {
        const std::size_t window = nextSignificant(items, over + 1);
        if (window >= items.size() || items[window].kind != Item::Kind::Paren) fail(items[over], "esperado ( depois de OVER");
        for (const Item &w : items[window].children)
            if (isWord(w, "ORDER") || isWord(w, "ROWS") || isWord(w, "RANGE"))
                throw db::DbError::server(30487, "ORDER BY not allowed here");
        out += ' ';
        windowClause(items[window], out);
        return window + 1;
    }
    return after;
}

}  // namespace conferencia::oracle
