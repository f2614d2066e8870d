// INSERT ... VALUES, INSERT ... SELECT and UPDATE ... SET: each value goes
// through ORA_COLUMN_VALUE (write_checks.h), so the column's declared type
// checks and converts it as Oracle does. The rows of a query are checked
// through a WITH that names its columns: INSERT INTO t (a, b) WITH
// SRV_V(SRV_1, SRV_2) AS (query) SELECT ORA_COLUMN_VALUE(SRV_1, 't', 'A'), ...

#include <algorithm>
#include <functional>

#include "platform/db/oracle/column_checks.h"
#include "platform/db/oracle/quoted_names.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {

void appendCheck(std::string &out, const std::string &value, const std::string &table, const std::string &column,
                 bool updating) {
    out += "ORA_COLUMN_VALUE(" + value + ", '" + table + "', '" + column + (updating ? "', 1)" : "')");
}

void appendPlaceCheck(std::string &out, const std::string &value, const std::string &table, std::size_t place) {
    out += "ORA_COLUMN_VALUE(" + value + ", '" + table + "', " + std::to_string(place) + ")";
}

std::string checkedRows(const std::string &query, const std::string &table, const std::vector<std::string> &columns,
                        std::size_t count, bool updating) {
    std::string out = "WITH SRV_V(";
    for (std::size_t k = 0; k < count; ++k) out += (k ? ", SRV_" : "SRV_") + std::to_string(k + 1);
    out += ") AS (" + query + ") SELECT ";
    for (std::size_t k = 0; k < count; ++k) {
        if (k) out += ", ";
        const std::string value = "SRV_" + std::to_string(k + 1);
        if (columns.empty()) appendPlaceCheck(out, value, table, k);
        else appendCheck(out, value, table, columns[k], updating);
    }
    out += " FROM SRV_V";
    return out;
}

bool StatementTranslator::checkedInsertValues(Items rest, const std::string &table, std::string &result) {
    if (table.empty() || table.front() == '"') return false;
    // Written to `result` only once the shape is known to be checked.
    std::string out;
    std::size_t at = nextSignificant(rest, 0);
    // The column list, when there is one.
    std::vector<std::string> columns;
    const std::size_t columnsAt = at;
    const bool hasColumns = at < rest.size() && rest[at].kind == Item::Kind::Paren && !isSubquery(rest[at]);
    if (hasColumns) {
        for (Items c : splitTopLevel(rest[columnsAt].children, ",")) {
            const Items name = trimmed(c);
            if (name.size() != 1 || !isName(name[0])) return false;
            const std::string_view written = text(name[0]);
            columns.push_back(token(name[0]).kind == TokenKind::QuotedIdentifier
                                  ? std::string(written.substr(1, written.size() - 2))
                                  : toUpper(written));
        }
        at = nextSignificant(rest, at + 1);
    }
    for (std::size_t k = 0; k < columnsAt; ++k) emitToken(rest[k], out);
    if (hasColumns) {
        out += '(';
        expression(rest[columnsAt].children, out);
        out += ") ";
    }

    // INSERT ... SELECT (the query may stand in brackets).
    if (at < rest.size() && (isWord(rest[at], "SELECT") || isWord(rest[at], "WITH") || isSubquery(rest[at]))) {
        const bool bracketed = rest[at].kind == Item::Kind::Paren;
        const Items query = bracketed ? Items(rest[at].children) : rest.subspan(at);
        if (bracketed && nextSignificant(rest, at + 1) < rest.size()) fail(rest[nextSignificant(rest, at + 1)], "texto inesperado depois da consulta");
        std::size_t count = columns.size();
        if (!hasColumns) {
            // Without a column list the query's own columns say how many.
            count = selectListWidth(query);
            if (count == 0)
                fail(rest[at], "INSERT ... SELECT * sem a lista de colunas não é suportado (escreva as colunas)");
        }
        std::string translated;
        this->query(query, translated);
        out += checkedRows(translated, table, columns, count);
        result += out;
        return true;
    }

    if (at >= rest.size() || !isWord(rest[at], "VALUES")) return false;
    const std::size_t listAt = nextSignificant(rest, at + 1);
    if (listAt >= rest.size() || rest[listAt].kind != Item::Kind::Paren) return false;
    if (nextSignificant(rest, listAt + 1) < rest.size()) return false;
    const std::vector<Items> values = splitTopLevel(rest[listAt].children, ",");
    // Too few or too many values: the engine's own error (ORA-00947, ORA-00913).
    if (hasColumns && values.size() != columns.size()) {
        out += "VALUES (";
        expression(rest[listAt].children, out);
        out += ')';
        result += out;
        return true;
    }

    out += "VALUES (";
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (trimmed(values[k]).empty()) fail(rest[listAt], "valor vazio em VALUES");
        if (k) out += ", ";
        std::string value;
        {
            const FlagScope sequences(sequencesAllowed_, true);
            refuseConditionAsValue(values[k]);
            expression(values[k], value);
        }
        if (hasColumns) appendCheck(out, value, table, columns[k]);
        else appendPlaceCheck(out, value, table, k);
    }
    out += ')';
    result += out;
    return true;
}

std::size_t StatementTranslator::selectListWidth(Items query) const {
    // The first member's select list: its entries, or 0 when one is "*" or
    // "x.*" (its width is the engine's to know).
    std::size_t s = nextSignificant(query, 0);
    if (s < query.size() && isWord(query[s], "WITH")) {
        // WITH name AS (...), ... then the main query.
        std::size_t i = s + 1;
        while (i < query.size() && !isWord(query[i], "SELECT")) ++i;
        s = i;
    }
    if (s >= query.size() || !isWord(query[s], "SELECT")) return 0;
    std::size_t end = s + 1;
    while (end < query.size() && !isWord(query[end], "FROM") && !isWord(query[end], "UNION") &&
           !isWord(query[end], "INTERSECT") && !isWord(query[end], "MINUS") && !isWord(query[end], "EXCEPT"))
        ++end;
    const std::vector<Items> entries = splitTopLevel(query.subspan(s + 1, end - s - 1), ",");
    for (Items e : entries) {
        const Items core = trimmed(e);
        if (core.empty() || isSymbol(core.back(), "*")) return 0;
    }
    return entries.size();
}

bool StatementTranslator::checkedUpdate(Items afterVerb, std::string &out) {
    std::size_t setAt = afterVerb.size();
    std::size_t whereAt = afterVerb.size();
    for (std::size_t i = 0; i < afterVerb.size(); ++i) {
        if (setAt == afterVerb.size() && isWord(afterVerb[i], "SET")) setAt = i;
        else if (setAt < afterVerb.size() && isWord(afterVerb[i], "WHERE")) {
            whereAt = i;
            break;
        }
    }
    const std::size_t tableAt = nextSignificant(afterVerb, 0);
    if (setAt == afterVerb.size() || tableAt >= setAt || !isName(afterVerb[tableAt])) return false;
    std::vector<std::uint32_t> parts;
    const std::size_t afterTable = nextSignificant(afterVerb, chainAt(afterVerb, tableAt, parts));
    std::string table;
    identifierChain(parts, table);
    if (table.empty() || table.front() == '"') return false;
    // Oracle's "UPDATE t a SET" is SQLite's "UPDATE t AS a SET".
    std::string alias;
    if (afterTable < setAt) {
        if (!isName(afterVerb[afterTable]) || nextSignificant(afterVerb, afterTable + 1) != setAt) return false;
        emitToken(afterVerb[afterTable], alias);
    }

    struct Assignment {
        Items column;
        Items value;
        std::string name;
        std::vector<std::string> names;  // SET (a, b) = (subquery)
    };
    auto columnName = [&](std::uint32_t token) {
        const std::string_view written = text(token);
        return tokens_[token].kind == TokenKind::QuotedIdentifier ? std::string(written.substr(1, written.size() - 2))
                                                                  : toUpper(written);
    };
    std::vector<Assignment> assignments;
    for (Items a : splitTopLevel(afterVerb.subspan(setAt + 1, whereAt - setAt - 1), ",")) {
        std::size_t eq = 0;
        while (eq < a.size() && !isSymbol(a[eq], "=")) ++eq;
        if (eq == a.size()) return false;
        const Items column = trimmed(a.subspan(0, eq));
        const Items value = trimmed(a.subspan(eq + 1));
        if (column.size() == 1 && column[0].kind == Item::Kind::Paren && value.size() == 1 && isSubquery(value[0])) {
            Assignment tuple{a.subspan(0, eq), value, {}, {}};
            for (Items c : splitTopLevel(column[0].children, ",")) {
                const Items n = trimmed(c);
                if (n.size() != 1 || !isName(n[0])) return false;
                tuple.names.push_back(columnName(n[0].first));
            }
            assignments.push_back(std::move(tuple));
            continue;
        }
        if (column.empty() || !isName(column[0])) return false;
        std::vector<std::uint32_t> names;
        if (chainAt(column, 0, names) != column.size() || names.size() > 2) return false;
        const std::string_view last = text(names.back());
        const std::string name = tokens_[names.back()].kind == TokenKind::QuotedIdentifier
                                     ? std::string(last.substr(1, last.size() - 2))
                                     : toUpper(last);
        if (trimmed(a.subspan(eq + 1)).empty()) return false;
        assignments.push_back({a.subspan(0, eq), a.subspan(eq + 1), name, {}});
    }

    out += ' ' + table;
    if (!alias.empty()) out += " AS " + alias;
    out += " SET";
    for (std::size_t k = 0; k < assignments.size(); ++k) {
        // SQLite's SET takes the column's own name; Oracle's also "alias.column".
        out += k ? ", " : " ";
        if (!assignments[k].names.empty()) {
            // (a, b) = (WITH SRV_V(...) AS (query) SELECT checks FROM SRV_V),
            // one row at most as on Oracle.
            const std::vector<std::string> &names = assignments[k].names;
            out += '(';
            for (std::size_t n = 0; n < names.size(); ++n) {
                if (n) out += ", ";
                appendQuotedName(out, '"' + names[n] + '"');
            }
            std::string query;
            {
                const Descent descent(*this, assignments[k].value[0]);
                this->query(assignments[k].value[0].children, query);
            }
            out += ") = (" + checkedRows(query, table, names, names.size(), true) +
                   " WHERE (SELECT COUNT(*) FROM SRV_V) < 2 OR SRV_ERRO(1427, 'single-row subquery returns more than one row'))";
            continue;
        }
        appendQuotedName(out, '"' + assignments[k].name + '"');
        out += " = ";
        // Oracle numbers the updated rows (SET c = ROWNUM); SQLite has no
        // row number in an UPDATE: refused by name.
        std::function<void(Items)> refuseRownum = [&](Items items) {
            for (const Item &item : items) {
                if (isWord(item, "ROWNUM")) fail(item, "ROWNUM no SET de UPDATE não suportado");
                if (item.kind != Item::Kind::Token && !isSubquery(item)) refuseRownum(item.children);
            }
        };
        refuseRownum(assignments[k].value);
        std::string value;
        {
            const FlagScope sequences(sequencesAllowed_, true);
            refuseConditionAsValue(assignments[k].value);
            expression(assignments[k].value, value);
        }
        appendCheck(out, value, table, assignments[k].name, true);
    }
    out += ' ';
    if (!rownumWhere(afterVerb.subspan(whereAt), table, alias, out)) expression(afterVerb.subspan(whereAt), out);
    return true;
}

bool StatementTranslator::rownumWhere(Items where, const std::string &table, const std::string &alias,
                                      std::string &out) {
    // "WHERE ROWNUM <= n AND rest" of UPDATE and DELETE: Oracle numbers the
    // rows that pass the rest and writes the first n of them, whichever
    // they are; SQLite gets them by rowid.
    const std::size_t w = nextSignificant(where, 0);
    if (w >= where.size() || !isWord(where[w], "WHERE")) return false;
    std::string count;
    std::vector<Items> rest;
    if (!takeRownumLimit(where.subspan(w + 1), count, rest)) {
        // ROWNUM anywhere else in the condition is refused by name.
        const FlagScope refused(rownumRefused_, true);
        expression(where, out);
        return true;
    }
    out += "WHERE rowid IN (SELECT rowid FROM " + table;
    if (!alias.empty()) out += " AS " + alias;
    if (!rest.empty()) {
        out += " WHERE";
        whereConjuncts(rest, out);
    }
    out += " LIMIT " + count + ")";
    return true;
}

bool StatementTranslator::rownumDelete(Items target, std::string &out) {
    // "DELETE [FROM] t [alias] WHERE ..." whose WHERE names ROWNUM.
    const std::size_t t = nextSignificant(target, 0);
    if (t >= target.size() || !isName(target[t])) return false;
    std::vector<std::uint32_t> parts;
    std::size_t after = nextSignificant(target, chainAt(target, t, parts));
    std::string alias;
    if (after < target.size() && isName(target[after]) && !isWord(target[after], "WHERE")) {
        emitToken(target[after], alias);
        after = nextSignificant(target, after + 1);
    }
    if (after >= target.size() || !isWord(target[after], "WHERE")) return false;
    const Items where = target.subspan(after);
    if (std::none_of(where.begin(), where.end(), [&](const Item &item) { return isWord(item, "ROWNUM"); })) return false;
    std::string table;
    identifierChain(parts, table);
    if (table.empty() || table.front() == '"') return false;
    if (!out.empty() && out.back() != ' ') out += ' ';
    out += table;
    if (!alias.empty()) out += " AS " + alias;
    out += ' ';
    return rownumWhere(where, table, alias, out);
}

}  // namespace conferencia::oracle
