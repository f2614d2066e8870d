// Oracle's (+) outer-join marks become LEFT JOINs, one SELECT scope at a time:
// the marked conditions of the WHERE conjunction are grouped by the table
// they mark and become that table's ON condition.

#include <algorithm>

#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

struct Mark {
    std::string qualifier;  // upper case; the alias of the marked table
    const Item *at;
};

struct FromEntry {
    Items items;
    std::string alias;
    bool outer = false;
    bool placed = false;
    std::vector<Items> conditions;
    std::vector<std::string> dependsOn;
};

std::string nameText(const StatementTranslator &t, const Item &item) {
    const std::string_view s = t.text(item);
    if (t.token(item).kind == TokenKind::QuotedIdentifier) return std::string(s.substr(1, s.size() - 2));
    return toUpper(s);
}

// The marks of one condition; a subquery's marks belong to its own scope.
void findMarks(const StatementTranslator &t, Items items, std::vector<Mark> &marks) {
    std::vector<std::uint32_t> parts;
    for (std::size_t i = 0; i < items.size();) {
        const Item &item = items[i];
        if (t.isName(item)) {
            const std::size_t end = t.chainAt(items, i, parts);
            const std::size_t n = t.nextSignificant(items, end);
            if (n < items.size() && t.isJoinMark(items[n])) {
                if (parts.size() != 2) t.fail(items[n], "marca de junção externa (+) numa coluna sem o apelido da tabela");
                marks.push_back({nameText(t, items[i]), &items[n]});
                i = n + 1;
            } else {
                i = end;
            }
            continue;
        }
        if (t.isJoinMark(item)) t.fail(item, "marca de junção externa (+) que não segue uma coluna");
        if ((item.kind == Item::Kind::Paren && !t.isSubquery(item)) || item.kind == Item::Kind::Case)
            findMarks(t, item.children, marks);
        ++i;
    }
}

bool containsMark(const StatementTranslator &t, Items items) {
    for (const Item &item : items) {
        if (t.isJoinMark(item)) return true;
        if ((item.kind == Item::Kind::Paren && !t.isSubquery(item)) || item.kind == Item::Kind::Case)
            if (containsMark(t, item.children)) return true;
    }
    return false;
}

bool containsOr(const StatementTranslator &t, Items items, bool nested) {
    for (const Item &item : items) {
        if (t.isWord(item, "OR")) return true;
        if (nested && ((item.kind == Item::Kind::Paren && !t.isSubquery(item)) || item.kind == Item::Kind::Case))
            if (containsOr(t, item.children, true)) return true;
    }
    return false;
}

// The top-level AND conjunction; the AND of BETWEEN ... AND ... is not a
// separator, and a bracketed conjunction is opened up.
void splitConjunction(const StatementTranslator &t, Items items, std::vector<Items> &out) {
    // Nothing to split: what is missing is told where the condition is read.
    if (t.trimmed(items).empty() || containsOr(t, items, false)) {
        out.push_back(items);
        return;
    }
    std::vector<Items> pieces;
    int pendingBetween = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (t.isWord(items[i], "BETWEEN")) ++pendingBetween;
        if (!t.isWord(items[i], "AND")) continue;
        if (pendingBetween > 0) {
            --pendingBetween;
            continue;
        }
        pieces.push_back(items.subspan(start, i - start));
        start = i + 1;
    }
    pieces.push_back(items.subspan(start));
    for (Items piece : pieces) {
        const Items core = t.trimmed(piece);
        if (core.empty()) {
            // Name the AND beside the gap: the one after it, or before it at the end.
            const auto at = static_cast<std::size_t>(piece.data() - items.data());
            t.fail(at + piece.size() < items.size() ? items[at + piece.size()] : items[at - 1],
                   "condição vazia junto de AND");
        }
        if (core.size() == 1 && core[0].kind == Item::Kind::Paren && !t.isSubquery(core[0]) &&
            !t.isJoinMark(core[0]) && !t.trimmed(core[0].children).empty() && !containsOr(t, core[0].children, false))
            splitConjunction(t, core[0].children, out);
        else
            out.push_back(piece);
    }
}

void collectQualifiers(const StatementTranslator &t, Items items, std::vector<std::string> &out) {
    std::vector<std::uint32_t> parts;
    for (std::size_t i = 0; i < items.size();) {
        if (t.isName(items[i])) {
            const std::size_t end = t.chainAt(items, i, parts);
            if (parts.size() >= 2) out.push_back(nameText(t, items[i]));
            i = end;
            continue;
        }
        if (items[i].kind != Item::Kind::Token) collectQualifiers(t, items[i].children, out);
        ++i;
    }
}

std::string entryAlias(const StatementTranslator &t, Items entry) {
    const Items core = t.trimmed(entry);
    if (core.empty()) return {};
    if (core.size() >= 2 && t.isName(core.back())) {
        std::size_t prev = core.size() - 2;
        while (prev > 0 && t.isTriviaItem(core[prev])) --prev;
        if (!t.isSymbol(core[prev], ".")) return nameText(t, core.back());
    }
    if (t.isName(core[0])) {
        std::vector<std::uint32_t> parts;
        t.chainAt(core, 0, parts);
        return nameText(t, core[0 + 2 * (parts.size() - 1)]);
    }
    return {};
}

}  // namespace

bool StatementTranslator::outerJoins(Items from, Items where, std::string &out) {
    return outerJoins(from, std::vector<Items>{where}, out);
}

bool StatementTranslator::outerJoins(Items from, const std::vector<Items> &where, std::string &out) {
    if (std::none_of(where.begin(), where.end(), [&](Items w) { return containsMark(*this, w); })) return false;

    std::vector<FromEntry> entries;
    for (Items entry : splitTopLevel(from, ",")) {
        for (const Item &item : entry)
            if (isWord(item, "JOIN")) fail(item, "marca de junção externa (+) junto com JOIN");
        if (trimmed(entry).empty()) {
            if (from.empty())
                for (Items w : where)
                    if (!w.empty()) fail(w[0], "entrada vazia no FROM");
            fail(from[0], "entrada vazia no FROM");
        }
        entries.push_back({entry, entryAlias(*this, entry), false, false, {}, {}});
    }
    auto findEntry = [&](const std::string &alias) -> FromEntry * {
        for (FromEntry &e : entries)
            if (!alias.empty() && e.alias == alias) return &e;
        return nullptr;
    };

    std::vector<Items> conditions;
    for (Items w : where) splitConjunction(*this, w, conditions);
    std::vector<Items> remaining;
    std::vector<Mark> marks;
    const Item *firstMark = nullptr;
    for (Items condition : conditions) {
        marks.clear();
        findMarks(*this, condition, marks);
        if (marks.empty()) {
            remaining.push_back(condition);
            continue;
        }
        if (!firstMark) firstMark = marks[0].at;
        if (containsOr(*this, condition, true)) fail(*marks[0].at, "marca de junção externa (+) dentro de OR");
        for (const Mark &m : marks)
            if (m.qualifier != marks[0].qualifier)
                fail(*m.at, "marcas de junção externa (+) em duas tabelas numa condição");
        FromEntry *entry = findEntry(marks[0].qualifier);
        if (!entry) fail(*marks[0].at, "marca de junção externa (+) numa tabela que não está neste FROM");
        entry->outer = true;
        entry->conditions.push_back(condition);
        std::vector<std::string> qualifiers;
        collectQualifiers(*this, condition, qualifiers);
        for (const std::string &q : qualifiers)
            if (q != entry->alias && findEntry(q) &&
                std::find(entry->dependsOn.begin(), entry->dependsOn.end(), q) == entry->dependsOn.end())
                entry->dependsOn.push_back(q);
    }

    // Inner tables first, in their order, then each outer table once all the
    // tables its conditions name stand before it.
    std::vector<FromEntry *> order;
    for (FromEntry &e : entries)
        if (!e.outer) {
            e.placed = true;
            order.push_back(&e);
        }
    // containsMark found one, so firstMark is set.
    if (order.empty()) fail(*firstMark, "todas as tabelas do FROM estão em junção externa");
    for (;;) {
        FromEntry *next = nullptr;
        bool pending = false;
        for (FromEntry &e : entries) {
            if (e.placed) continue;
            pending = true;
            const bool ready = std::all_of(e.dependsOn.begin(), e.dependsOn.end(),
                                           [&](const std::string &d) { return findEntry(d)->placed; });
            if (ready) {
                next = &e;
                break;
            }
        }
        if (!pending) break;
        if (!next) {
            for (FromEntry &e : entries)
                if (!e.placed) {
                    marks.clear();
                    findMarks(*this, e.conditions[0], marks);
                    fail(*marks[0].at, "as marcas de junção externa (+) formam um ciclo");
                }
        }
        next->placed = true;
        order.push_back(next);
    }

    out += "FROM";
    bool firstInner = true;
    for (FromEntry *e : order) {
        if (!e->outer) {
            if (!firstInner) out += ',';
            firstInner = false;
            const FlagScope tables(tableSources_, true);
            expression(e->items, out);
            continue;
        }
        out += " LEFT JOIN ";
        {
            const FlagScope tables(tableSources_, true);
            expression(e->items, out);
        }
        out += " ON (";
        const bool saved = marksAllowed_;
        marksAllowed_ = true;
        for (std::size_t k = 0; k < e->conditions.size(); ++k) {
            if (k) out += " AND ";
            expression(e->conditions[k], out);
        }
        marksAllowed_ = saved;
        out += ")\n";
    }
    if (!remaining.empty()) {
        out += " WHERE ";
        for (std::size_t k = 0; k < remaining.size(); ++k) {
            if (k) out += " AND ";
            expression(remaining[k], out);
        }
        out += '\n';
    }
    return true;
}

}  // namespace conferencia::oracle
