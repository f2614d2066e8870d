// INSERT ... VALUES and UPDATE ... SET: each value goes through
// ORA_COLUMN_VALUE (write_checks.h), so the column's declared type checks and
// converts it as Oracle does. Other shapes (INSERT ... SELECT, INSERT without
// a column list, SET (a, b) = (subquery)) translate unchecked.

#include "platform/db/sqlite/oracle/quoted_names.h"
#include "platform/db/sqlite/oracle/sql_text.h"
#include "platform/db/sqlite/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

void appendCheck(std::string &out, const std::string &value, const std::string &table, const std::string &column) {
    out += "ORA_COLUMN_VALUE(" + value + ", '" + table + "', '" + column + "')";
}

}  // namespace

bool StatementTranslator::checkedInsertValues(Items rest, const std::string &table, std::string &out) {
    if (table.empty() || table.front() == '"') return false;
    const std::size_t columnsAt = nextSignificant(rest, 0);
    if (columnsAt >= rest.size() || rest[columnsAt].kind != Item::Kind::Paren || isSubquery(rest[columnsAt])) return false;
    const std::size_t valuesAt = nextSignificant(rest, columnsAt + 1);
    if (valuesAt >= rest.size() || !isWord(rest[valuesAt], "VALUES")) return false;
    const std::size_t listAt = nextSignificant(rest, valuesAt + 1);
    if (listAt >= rest.size() || rest[listAt].kind != Item::Kind::Paren) return false;
    if (nextSignificant(rest, listAt + 1) < rest.size()) return false;

    std::vector<std::string> columns;
    for (Items c : splitTopLevel(rest[columnsAt].children, ",")) {
        const Items name = trimmed(c);
        if (name.size() != 1 || !isName(name[0])) return false;
        const std::string_view written = text(name[0]);
        columns.push_back(token(name[0]).kind == TokenKind::QuotedIdentifier ? std::string(written.substr(1, written.size() - 2))
                                                                            : toUpper(written));
    }
    const std::vector<Items> values = splitTopLevel(rest[listAt].children, ",");
    if (values.size() != columns.size()) return false;

    for (std::size_t k = 0; k < columnsAt; ++k) emitToken(rest[k], out);
    out += '(';
    expression(rest[columnsAt].children, out);
    out += ") VALUES (";
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (trimmed(values[k]).empty()) fail(rest[listAt], "valor vazio em VALUES");
        if (k) out += ", ";
        std::string value;
        {
            const FlagScope sequences(sequencesAllowed_, true);
            expression(values[k], value);
        }
        appendCheck(out, value, table, columns[k]);
    }
    out += ')';
    return true;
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
    };
    std::vector<Assignment> assignments;
    for (Items a : splitTopLevel(afterVerb.subspan(setAt + 1, whereAt - setAt - 1), ",")) {
        std::size_t eq = 0;
        while (eq < a.size() && !isSymbol(a[eq], "=")) ++eq;
        if (eq == a.size()) return false;
        const Items column = trimmed(a.subspan(0, eq));
        if (column.empty() || !isName(column[0])) return false;
        std::vector<std::uint32_t> names;
        if (chainAt(column, 0, names) != column.size() || names.size() > 2) return false;
        const std::string_view last = text(names.back());
        const std::string name = tokens_[names.back()].kind == TokenKind::QuotedIdentifier
                                     ? std::string(last.substr(1, last.size() - 2))
                                     : toUpper(last);
        if (trimmed(a.subspan(eq + 1)).empty()) return false;
        assignments.push_back({a.subspan(0, eq), a.subspan(eq + 1), name});
    }

    out += ' ' + table;
    if (!alias.empty()) out += " AS " + alias;
    out += " SET";
    for (std::size_t k = 0; k < assignments.size(); ++k) {
        // SQLite's SET takes the column's own name; Oracle's also "alias.column".
        out += k ? ", " : " ";
        appendQuotedName(out, '"' + assignments[k].name + '"');
        out += " = ";
        std::string value;
        {
            const FlagScope sequences(sequencesAllowed_, true);
            expression(assignments[k].value, value);
        }
        appendCheck(out, value, table, assignments[k].name);
    }
    out += ' ';
    expression(afterVerb.subspan(whereAt), out);
    return true;
}

}  // namespace conferencia::oracle
