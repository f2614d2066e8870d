// MERGE INTO target [alias] USING source [alias] ON (condition)
//   WHEN MATCHED THEN UPDATE SET ... [WHERE ...] [DELETE WHERE ...]
//   WHEN NOT MATCHED THEN INSERT [(columns)] VALUES (...) [WHERE ...]
// as steps of one all-or-nothing block, each value written through
// column_checks.h as INSERT and UPDATE write theirs:
//  1. a target row that more than one source row would update is
//     ORA-30926; with both branches the rows to update are remembered
//     (ORA_MERGE_ROW, merge_rows.h), so that rows the INSERT adds are
//     never updated or deleted;
//  2. the INSERT of the source rows that match no target row, while the
//     target is as it was;
//  3. DELETE WHERE, evaluated on the values the UPDATE gives (each updated
//     column read as its new value), before the UPDATE so that a deleted
//     row counts once, as updated: Oracle's count is the rows updated plus
//     the rows inserted;
//  4. the UPDATE of the matched rows (UPDATE ... FROM source).
// The ON condition's target columns are never updated (ORA-38104), so a
// row matches the same source rows before and after each step.

#include <algorithm>
#include <functional>
#include <map>

#include "platform/db/db_error.h"
#include "platform/db/oracle/column_checks.h"
#include "platform/db/oracle/quoted_names.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {

struct StatementTranslator::MergeTarget {
    std::string upperAlias;                     // the alias, or the table's name, in capitals
    std::map<std::string, std::string> values;  // updated column -> its new value, checked
};

namespace {

std::string searched(const std::string &condition) { return "(" + condition + ")"; }

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

// True when `name` stands in `sql` as a whole name.
bool namesTable(const std::string &sql, const std::string &name) {
    for (std::size_t at = sql.find(name); at != std::string::npos; at = sql.find(name, at + 1)) {
        const bool before = at > 0 && isNameCharacter(sql[at - 1]);
        const bool after = at + name.size() < sql.size() && isNameCharacter(sql[at + name.size()]);
        if (!before && !after) return true;
    }
    return false;
}

struct MergeBranches {
    bool matched = false;
    bool notMatched = false;
    Items setList, updateWhere, deleteWhere;     // WHEN MATCHED
    Items insertColumns, insertValues, insertWhere;  // WHEN NOT MATCHED
    const Item *insertVerb = nullptr;
};

// The WHEN clauses, from `rest` (the items after ON's condition).
MergeBranches mergeBranches(const StatementTranslator &t, Items rest, const Item &verb) {
    MergeBranches m;
    std::size_t k = 0;
    while (k < rest.size()) {
        if (!t.isWord(rest[k], "WHEN")) t.fail(rest[k], "cláusula de MERGE não suportada");
        std::size_t next = k + 1;
        while (next < rest.size() && !t.isWord(rest[next], "WHEN")) ++next;
        const Items branch = rest.subspan(k + 1, next - k - 1);
        std::size_t b = t.nextSignificant(branch, 0);
        const bool negated = b < branch.size() && t.isWord(branch[b], "NOT");
        if (negated) b = t.nextSignificant(branch, b + 1);
        if (b >= branch.size() || !t.isWord(branch[b], "MATCHED")) t.fail(rest[k], "esperado WHEN [NOT] MATCHED");
        b = t.nextSignificant(branch, b + 1);
        if (b >= branch.size() || !t.isWord(branch[b], "THEN")) t.fail(rest[k], "esperado THEN");
        b = t.nextSignificant(branch, b + 1);
        if ((negated ? m.notMatched : m.matched)) t.fail(rest[k], "cláusula WHEN repetida no MERGE");
        for (const Item &item : branch)
            if (t.isWord(item, "LOG")) t.fail(item, "LOG ERRORS no MERGE não suportado");
        if (!negated) {
            m.matched = true;
            if (b < branch.size() && t.isWord(branch[b], "DELETE"))
                t.fail(branch[b], "WHEN MATCHED THEN DELETE não suportado (escreva UPDATE SET ... DELETE WHERE)");
            if (b >= branch.size() || !t.isWord(branch[b], "UPDATE")) t.fail(rest[k], "esperado UPDATE");
            const std::size_t set = t.nextSignificant(branch, b + 1);
            if (set >= branch.size() || !t.isWord(branch[set], "SET")) t.fail(branch[b], "esperado SET");
            std::size_t where = set + 1, del = branch.size();
            while (where < branch.size() && !t.isWord(branch[where], "WHERE") && !t.isWord(branch[where], "DELETE")) ++where;
            if (where < branch.size() && t.isWord(branch[where], "DELETE")) {
                del = where;
                where = branch.size();
            } else {
                del = where;
                while (del < branch.size() && !t.isWord(branch[del], "DELETE")) ++del;
            }
            m.setList = branch.subspan(set + 1, std::min(where, del) - set - 1);
            if (where < branch.size()) m.updateWhere = branch.subspan(where + 1, del - where - 1);
            if (del < branch.size()) {
                const std::size_t w = t.nextSignificant(branch, del + 1);
                if (w >= branch.size() || !t.isWord(branch[w], "WHERE")) t.fail(branch[del], "esperado DELETE WHERE");
                m.deleteWhere = branch.subspan(w + 1);
                if (t.trimmed(m.deleteWhere).empty()) t.fail(branch[del], "DELETE WHERE sem condição");
            }
            if (where < branch.size() && t.trimmed(m.updateWhere).empty()) t.fail(branch[where], "WHERE sem condição");
        } else {
            m.notMatched = true;
            if (b >= branch.size() || !t.isWord(branch[b], "INSERT")) t.fail(rest[k], "esperado INSERT");
            m.insertVerb = &branch[b];
            std::size_t c = t.nextSignificant(branch, b + 1);
            if (c < branch.size() && branch[c].kind == Item::Kind::Paren) {
                m.insertColumns = branch[c].children;
                c = t.nextSignificant(branch, c + 1);
            }
            if (c >= branch.size() || !t.isWord(branch[c], "VALUES")) t.fail(branch[b], "esperado VALUES");
            const std::size_t v = t.nextSignificant(branch, c + 1);
            if (v >= branch.size() || branch[v].kind != Item::Kind::Paren) t.fail(branch[c], "VALUES sem a lista de valores");
            m.insertValues = branch[v].children;
            const std::size_t w = t.nextSignificant(branch, v + 1);
            if (w < branch.size()) {
                if (!t.isWord(branch[w], "WHERE")) t.fail(branch[w], "texto inesperado depois de VALUES");
                m.insertWhere = branch.subspan(w + 1);
                if (t.trimmed(m.insertWhere).empty()) t.fail(branch[w], "WHERE sem condição");
            }
        }
        k = next;
    }
    if (!m.matched && !m.notMatched) t.fail(verb, "MERGE sem WHEN MATCHED nem WHEN NOT MATCHED");
    return m;
}

}  // namespace

bool StatementTranslator::mergeNewValue(const std::vector<std::uint32_t> &parts, std::string &out) const {
    if (!mergeTarget_ || parts.empty() || parts.size() > 2) return false;
    if (parts.size() == 2 && upperName({parts[0]}) != mergeTarget_->upperAlias) return false;
    const auto it = mergeTarget_->values.find(upperName({parts.back()}));
    if (it == mergeTarget_->values.end()) return false;
    out += "(" + it->second + ")";
    return true;
}

void StatementTranslator::translateMerge(std::size_t begin, std::size_t end, std::vector<std::string> &steps) {
    end = endBeforeSemicolon(begin, end);
    findSequenceSites(begin, end);
    subqueryColumnTypes_.clear();
    const std::vector<Item> items = buildItems(sql_, tokens_, begin, end);
    const Items all(items);

    // --- MERGE INTO target [alias] USING source [alias] ON (condition)
    std::size_t i = nextSignificant(all, 0);
    const Item &verb = all[i];
    i = nextSignificant(all, i + 1);
    if (i >= all.size() || !isWord(all[i], "INTO")) fail(verb, "MERGE sem INTO");
    i = nextSignificant(all, i + 1);
    if (i >= all.size() || !isName(all[i])) fail(verb, "MERGE sem a tabela de destino");
    std::vector<std::uint32_t> targetParts;
    i = nextSignificant(all, chainAt(all, i, targetParts));
    std::string table;
    identifierChain(targetParts, table);
    std::string alias;
    MergeTarget target;
    target.upperAlias = upperName({targetParts.back()});
    if (i < all.size() && isName(all[i]) && !isWord(all[i], "USING")) {
        emitToken(all[i], alias);
        target.upperAlias = upperName({all[i].first});
        i = nextSignificant(all, i + 1);
    }
    const std::string targetRow = alias.empty() ? table : alias;
    const std::string targetFrom = alias.empty() ? table : table + " AS " + alias;
    if (i >= all.size() || !isWord(all[i], "USING")) fail(all[std::min(i, all.size() - 1)], "MERGE sem USING");
    const std::size_t sourceAt = nextSignificant(all, i + 1);
    std::size_t on = sourceAt;
    while (on < all.size() && !isWord(all[on], "ON")) ++on;
    if (sourceAt >= on) fail(all[i], "MERGE sem a origem");
    if (on == all.size()) fail(all[i], "MERGE sem ON");
    const Items sourceItems = trimmed(all.subspan(sourceAt, on - sourceAt));
    const std::size_t conditionAt = nextSignificant(all, on + 1);
    if (conditionAt >= all.size() || all[conditionAt].kind != Item::Kind::Paren)
        throw db::DbError::server(969, "missing ON keyword");
    const Items condition = all[conditionAt].children;

    // --- the branches, in either order
    const MergeBranches branches = mergeBranches(*this, all.subspan(nextSignificant(all, conditionAt + 1)), verb);
    const bool matched = branches.matched;
    const bool notMatched = branches.notMatched;
    const Items setList = branches.setList, updateWhere = branches.updateWhere, deleteWhere = branches.deleteWhere;
    const Items insertColumns = branches.insertColumns, insertValues = branches.insertValues;
    const Items insertWhere = branches.insertWhere;
    const Item *const insertVerb = branches.insertVerb;

    // Names of the source's subquery columns take their types from it.
    const FromScope fromScope(*this, sourceItems);
    std::string source;
    {
        const FlagScope tables(tableSources_, true);
        expression(sourceItems, source);
    }
    std::string onText;
    {
        const FlagScope refused(rownumRefused_, true);
        expression(condition, onText);
    }
    auto columnName = [&](Items column, const Item &at) {
        const Items c = trimmed(column);
        std::vector<std::uint32_t> parts;
        if (c.empty() || !isName(c[0]) || chainAt(c, 0, parts) != c.size() || parts.size() > 2)
            fail(c.empty() ? at : c[0], "coluna esperada");
        const std::string name = upperName({parts.back()});
        if (parts.size() == 2 && upperName({parts[0]}) != target.upperAlias)
            throw db::DbError::server(904, "\"" + upperName({parts[0]}) + "\".\"" + name + "\": invalid identifier");
        return name;
    };
    auto condition_ = [&](Items where) {
        std::string out;
        const FlagScope refused(rownumRefused_, true);
        expression(where, out);
        return searched(out);
    };

    // --- WHEN MATCHED: the new values
    std::vector<std::pair<std::string, std::string>> assignments;
    std::string updateCondition;
    if (matched) {
        for (Items a : splitTopLevel(setList, ",")) {
            std::size_t eq = 0;
            while (eq < a.size() && !isSymbol(a[eq], "=")) ++eq;
            if (eq == a.size()) fail(a.empty() ? verb : a[0], "esperado coluna = valor no SET");
            const std::string name = columnName(a.subspan(0, eq), a[0]);
            const Items value = trimmed(a.subspan(eq + 1));
            if (value.empty()) fail(a[eq], "valor vazio no SET");
            if (value.size() == 1 && isWord(value[0], "DEFAULT")) fail(value[0], "DEFAULT no MERGE não suportado");
            for (const Item &item : value)
                if (isWord(item, "ROWNUM")) fail(item, "ROWNUM no SET de MERGE não suportado");
            // DELETE WHERE reads the new values once more: a sequence would move twice.
            std::function<void(Items)> sequences = [&](Items in) {
                for (const Item &item : in) {
                    if (isWord(item, "NEXTVAL")) fail(item, "NEXTVAL no SET de um MERGE com DELETE WHERE não suportado");
                    if (item.kind != Item::Kind::Token) sequences(item.children);
                }
            };
            if (!deleteWhere.empty()) sequences(value);
            std::string translated;
            {
                const FlagScope sequences(sequencesAllowed_, true);
                expression(value, translated);
            }
            std::string checked;
            appendCheck(checked, translated, table, name, true);
            assignments.emplace_back(name, checked);
        }
        // Oracle's rule: a column the ON condition reads is never updated.
        std::vector<std::uint32_t> parts;
        std::function<void(Items)> onColumns = [&](Items in) {
            for (std::size_t n = 0; n < in.size(); ++n) {
                if (in[n].kind != Item::Kind::Token) {
                    onColumns(in[n].children);
                    continue;
                }
                if (!isName(in[n])) continue;
                const std::size_t after = chainAt(in, n, parts);
                const bool ours = parts.size() == 1 || (parts.size() == 2 && upperName({parts[0]}) == target.upperAlias);
                const std::string name = upperName({parts.back()});
                if (ours && std::any_of(assignments.begin(), assignments.end(), [&](const auto &a) { return a.first == name; }))
                    throw db::DbError::server(38104, "Columns referenced in the ON Clause cannot be updated: \"" +
                                                         target.upperAlias + "\".\"" + name + "\"");
                n = after - 1;
            }
        };
        onColumns(condition);
        if (!updateWhere.empty()) updateCondition = condition_(updateWhere);
    }

    // --- WHEN NOT MATCHED: the new rows
    std::string insert;
    if (notMatched) {
        std::vector<std::string> columns;
        if (!insertColumns.empty())
            for (Items c : splitTopLevel(insertColumns, ",")) columns.push_back(columnName(c, *insertVerb));
        const std::vector<Items> values = splitTopLevel(insertValues, ",");
        if (!columns.empty() && values.size() < columns.size()) throw db::DbError::server(947, "not enough values");
        if (!columns.empty() && values.size() > columns.size()) throw db::DbError::server(913, "too many values");
        std::string rows = "SELECT ";
        for (std::size_t n = 0; n < values.size(); ++n) {
            if (trimmed(values[n]).empty()) fail(*insertVerb, "valor vazio em VALUES");
            if (trimmed(values[n]).size() == 1 && isWord(trimmed(values[n])[0], "DEFAULT"))
                fail(trimmed(values[n])[0], "DEFAULT no MERGE não suportado");
            if (n) rows += ", ";
            const FlagScope sequences(sequencesAllowed_, true);
            expression(values[n], rows);
        }
        rows += " FROM " + source + " WHERE NOT EXISTS (SELECT 1 FROM " + targetFrom + " WHERE " + searched(onText) + ")";
        if (!insertWhere.empty()) rows += " AND " + condition_(insertWhere);
        insert = "INSERT INTO " + table;
        if (!columns.empty()) {
            insert += " (";
            for (std::size_t n = 0; n < columns.size(); ++n) {
                if (n) insert += ", ";
                appendQuotedName(insert, '"' + columns[n] + '"');
            }
            insert += ")";
        }
        insert += ' ' + checkedRows(rows, table, columns, values.size());
    }

    std::string remove;
    const bool marks = matched && notMatched;
    const std::string marked = "ORA_MERGE_ROW(2, " + targetRow + ".rowid)";
    if (!deleteWhere.empty()) {
        for (const auto &[name, value] : assignments) target.values[name] = value;
        std::string when;
        {
            mergeTarget_ = &target;
            struct Reset {
                const MergeTarget *&t;
                ~Reset() { t = nullptr; }
            } reset{mergeTarget_};
            when = condition_(deleteWhere);
        }
        remove = "DELETE FROM " + table + " WHERE rowid IN (SELECT " + targetRow + ".rowid FROM " + targetFrom + " JOIN " +
                 source + " ON " + searched(onText) + " WHERE " + (marks ? marked + " AND " : std::string()) +
                 (updateCondition.empty() ? std::string() : updateCondition + " AND ") + when + ")";
    }

    // Each step but the first reads the source again: it must not be the
    // target, which the steps before have changed.
    const int writes = (notMatched ? 1 : 0) + (matched ? 1 : 0) + (remove.empty() ? 0 : 1);
    if (writes > 1 && namesTable(source, table))
        fail(sourceItems[0], "MERGE cuja origem lê a própria tabela de destino não suportado");

    if (matched) {
        // A target row updated by more than one source row: ORA-30926.
        if (marks) steps.push_back("SELECT ORA_MERGE_ROW(0, NULL)");
        steps.push_back("SELECT CASE WHEN SRV_N > 1 THEN SRV_ERRO(30926, 'unable to get a stable set of rows in the "
                        "source tables') ELSE " +
                        std::string(marks ? "ORA_MERGE_ROW(1, SRV_T)" : "0") + " END FROM (SELECT " + targetRow +
                        ".rowid AS SRV_T, COUNT(*) AS SRV_N FROM " + targetFrom + " JOIN " + source + " ON " +
                        searched(onText) + (updateCondition.empty() ? std::string() : " WHERE " + updateCondition) +
                        " GROUP BY " + targetRow + ".rowid)");
    }
    if (notMatched) steps.push_back(insert);
    if (!remove.empty()) steps.push_back(remove);
    if (matched) {
        std::string update = "UPDATE " + targetFrom + " SET ";
        for (std::size_t n = 0; n < assignments.size(); ++n) {
            if (n) update += ", ";
            appendQuotedName(update, '"' + assignments[n].first + '"');
            update += " = " + assignments[n].second;
        }
        update += " FROM " + source + " WHERE " + searched(onText);
        if (!updateCondition.empty()) update += " AND " + updateCondition;
        if (marks) update += " AND " + marked;
        steps.push_back(update);
    }
}

}  // namespace conferencia::oracle
