// FETCH FIRST n PERCENT ROWS and FETCH ... WITH TIES: SQLite's LIMIT takes
// an expression, so the count is computed from the query itself. PERCENT:
// CEIL(p * rows / 100) of all the query's rows (Oracle counts them before
// OFFSET). WITH TIES: the rows ranked (RANK() in the order of ORDER BY) at
// most OFFSET + n, less OFFSET; without ORDER BY no row is added.

#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {

std::string StatementTranslator::extendedRowLimit(const ExtendedLimit &limit, const Item &fetch, const std::string &out,
                                                  std::size_t selectStart, std::size_t selectListEnd, Items list,
                                                  Items orderBy, const GroupingPlan *grouping) {
    if (compoundMember_)
        fail(fetch, "FETCH ... PERCENT ou WITH TIES depois de UNION, INTERSECT ou MINUS não é suportado");
    const std::size_t first = nextSignificant(list, 0);
    const bool distinct = first < list.size() && (isWord(list[first], "DISTINCT") || isWord(list[first], "UNIQUE"));
    const bool ties = limit.ties && !trimmed(orderBy).empty();
    if (ties && distinct) fail(fetch, "FETCH ... WITH TIES com SELECT DISTINCT não é suportado");
    const std::string query = out.substr(selectStart);
    std::string count = limit.amount;
    if (limit.percent) {
        const std::string rows = "(SELECT COUNT(*) FROM (" + query + "))";
        const std::string share = decimal_ ? "ORA_DIV(ORA_MUL((" + limit.amount + "), " + rows + "), 100)"
                                           : "(" + limit.amount + ") * " + rows + " / 100.0";
        count = "COALESCE(MAX(0, ORA_CEIL(" + share + ")), 0)";
    }
    if (!ties) return " LIMIT " + count + " OFFSET " + limit.offset;

    // The sort keys as RANK() takes them: a position or a select list's
    // alias stands for that entry's expression, as ORDER BY reads it.
    const std::vector<Items> entries = splitTopLevel(list.subspan(distinct ? first + 1 : 0), ",");
    auto entryExpression = [&](std::size_t e) {
        const Items core = trimmed(entries[e]);
        return trimmed(core.subspan(0, selectItemExpressionEnd(core)));
    };
    std::string keys;
    {
        const GroupingScope scope(*this, grouping);
        for (Items term : splitTopLevel(orderBy, ",")) {
            const Items t = trimmed(term);
            std::size_t keyEnd = t.size();
            for (std::size_t k = 0; k < t.size() && keyEnd == t.size(); ++k)
                if (isWord(t[k], "ASC") || isWord(t[k], "DESC") || isWord(t[k], "NULLS")) keyEnd = k;
            Items key = trimmed(t.subspan(0, keyEnd));
            if (key.size() == 1 && token(key[0]).kind == TokenKind::Number) {
                const std::string_view digits = text(key[0]);
                std::size_t position = 0;
                for (char c : digits) position = c >= '0' && c <= '9' ? position * 10 + static_cast<std::size_t>(c - '0') : 0;
                if (position < 1 || position > entries.size()) fail(key[0], "posição do ORDER BY fora da lista do SELECT");
                key = entryExpression(position - 1);
            } else if (key.size() == 1 && isName(key[0])) {
                for (std::size_t e = 0; e < entries.size(); ++e) {
                    const Items core = trimmed(entries[e]);
                    if (core.empty() || selectItemExpressionEnd(core) >= core.size()) continue;
                    if (normalizedText(core.subspan(core.size() - 1)) == normalizedText(key)) key = entryExpression(e);
                }
            }
            if (!keys.empty()) keys += ", ";
            expression(key, keys);
            bool descending = false;
            bool nulls = false;
            for (std::size_t k = keyEnd; k < t.size(); ++k) {
                if (isWord(t[k], "DESC")) descending = true;
                if (isWord(t[k], "NULLS")) nulls = true;
                if (!isTriviaItem(t[k])) {
                    keys += ' ';
                    appendUpper(keys, text(t[k]));
                }
            }
            if (!nulls) keys += descending ? " NULLS FIRST" : " NULLS LAST";
        }
    }
    const std::string ranked = out.substr(selectStart, selectListEnd - selectStart) + ", RANK() OVER (ORDER BY " +
                               keys + ") AS ORA_RK " + out.substr(selectListEnd);
    const std::string reached = "(SELECT COUNT(*) FROM (" + ranked + ") WHERE ORA_RK <= (" + limit.offset + ") + (" +
                                count + "))";
    return " LIMIT (CASE WHEN (" + count + ") = 0 THEN 0 ELSE MAX(0, " + reached + " - (" + limit.offset +
           ")) END) OFFSET " + limit.offset;
}

}  // namespace conferencia::oracle
