// SELECT scopes: set operators, clauses and the select list.

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

enum class Clause { None, Select, From, Where, GroupBy, Having, OrderBy, Offset, Fetch, StartWith, ConnectBy, OrderSiblings };

}  // namespace

void StatementTranslator::query(Items items, std::string &out) {
    const bool top = std::exchange(topQuery_, false);
    const GroupingScope ownGrouping(*this, nullptr);
    // LEVEL and the other names of CONNECT BY belong to their own query block.
    struct HierarchyReset {
        Hierarchy *&h;
        Hierarchy *saved;
        ~HierarchyReset() { h = saved; }
    } hierarchyReset{hierarchy_, std::exchange(hierarchy_, nullptr)};
    const std::size_t s = nextSignificant(items, 0);
    if (s < items.size() && isWord(items[s], "WITH")) return withQuery(items, s, out, top);
    if (s < items.size() && items[s].kind == Item::Kind::Paren) fail(items[s], "consulta entre parênteses não suportada");

    // A subquery is a scope of its own: marks of an enclosing ON condition do
    // not reach into it, nor does the WHERE that holds it refuse its ROWNUM.
    // NEXTVAL belongs to the select list of the statement's own query alone.
    const FlagScope sequences(sequencesAllowed_, false);
    const bool savedMarks = marksAllowed_;
    const bool savedRownum = rownumRefused_;
    const bool savedCompound = compoundMember_;
    const bool fromSource = fromSource_;
    marksAllowed_ = false;
    rownumRefused_ = false;
    fromSource_ = false;
    compoundMember_ = std::any_of(items.begin(), items.end(), [&](const Item &item) {
        return isWord(item, "UNION") || isWord(item, "INTERSECT") || isWord(item, "MINUS") || isWord(item, "EXCEPT");
    });
    // The statement's own query reports its columns' types.
    std::vector<std::vector<ResultColumn>> memberColumns;
    auto *const savedColumns = memberColumns_;
    memberColumns_ = top ? &memberColumns : nullptr;
    // Each member of UNION / INTERSECT / MINUS is a scope of its own.
    std::size_t memberStart = 0;
    const Item *lastOperator = nullptr;
    // A member must be there on both sides of each operator.
    std::vector<Items> members;
    auto member = [&](std::size_t end) {
        const Items m = items.subspan(memberStart, end - memberStart);
        members.push_back(m);
        if (trimmed(m).empty()) {
            if (lastOperator) fail(*lastOperator, "operador de conjunto sem consulta depois dele");
            fail(items[std::min(end, items.size() - 1)], "operador de conjunto sem consulta antes dele");
        }
        select(m, out, fromSource);
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        const bool setOperator =
            isWord(item, "UNION") || isWord(item, "INTERSECT") || isWord(item, "MINUS") || isWord(item, "EXCEPT");
        if (!setOperator) continue;
        member(i);
        lastOperator = &item;
        out += isWord(item, "MINUS") ? std::string("EXCEPT") : toUpper(text(item));
        memberStart = i + 1;
        const std::size_t n = nextSignificant(items, memberStart);
        if (n < items.size() && isWord(items[n], "ALL")) {
            for (std::size_t k = memberStart; k <= n; ++k) emitToken(items[k], out);
            memberStart = n + 1;
        }
        const std::size_t m = nextSignificant(items, memberStart);
        if (m < items.size() && items[m].kind == Item::Kind::Paren) fail(items[m], "consulta entre parênteses não suportada");
    }
    member(items.size());
    // The members' columns must agree in type.
    if (members.size() > 1) checkSetMemberTypes(members);
    memberColumns_ = savedColumns;
    if (top) resultColumns_ = mergedMemberColumns(memberColumns);
    marksAllowed_ = savedMarks;
    rownumRefused_ = savedRownum;
    compoundMember_ = savedCompound;
    fromSource_ = fromSource;
}

void StatementTranslator::select(Items items, std::string &out, bool fromSource) {
    const std::size_t selectStart = out.size();
    // Find where each clause starts at this level.
    struct Part {
        Clause clause;
        std::size_t keyword;  // first keyword item
        std::size_t body;     // first item after the keyword(s)
    };
    std::vector<Part> parts;
    std::size_t lead = nextSignificant(items, 0);
    // query() hands over members that hold more than blanks.
    if (lead >= items.size() || !isWord(items[lead], "SELECT")) fail(items[lead], "esperado SELECT");
    for (std::size_t i = lead; i < items.size(); ++i) {
        const Item &item = items[i];
        if (item.kind != Item::Kind::Token || tokens_[item.first].kind != TokenKind::Word) continue;
        Clause clause = Clause::None;
        std::size_t body = i + 1;
        if (isWord(item, "SELECT")) clause = parts.empty() ? Clause::Select : Clause::None;
        else if (isWord(item, "FROM")) clause = Clause::From;
        else if (isWord(item, "WHERE")) clause = Clause::Where;
        else if (isWord(item, "HAVING")) clause = Clause::Having;
        else if (isWord(item, "WITHIN")) i = nextSignificant(items, i + 1);  // LISTAGG's WITHIN GROUP: no clause
        else if (isWord(item, "GROUP") || isWord(item, "ORDER")) {
            std::size_t by = nextSignificant(items, i + 1);
            const bool siblings = isWord(item, "ORDER") && by < items.size() && isWord(items[by], "SIBLINGS");
            if (siblings) by = nextSignificant(items, by + 1);
            if (by >= items.size() || !isWord(items[by], "BY")) fail(item, "esperado BY");
            clause = isWord(item, "GROUP") ? Clause::GroupBy : siblings ? Clause::OrderSiblings : Clause::OrderBy;
            body = by + 1;
        } else if (isWord(item, "START") || isWord(item, "CONNECT")) {
            const std::size_t second = nextSignificant(items, i + 1);
            if (second >= items.size() || !isWord(items[second], isWord(item, "START") ? "WITH" : "BY"))
                fail(item, isWord(item, "START") ? "esperado WITH" : "esperado BY");
            clause = isWord(item, "START") ? Clause::StartWith : Clause::ConnectBy;
            body = second + 1;
        } else if (isWord(item, "OFFSET") || isWord(item, "FETCH")) {
            clause = isWord(item, "FETCH") ? Clause::Fetch : Clause::Offset;
        } else if (isWord(item, "INTO") || isWord(item, "FOR") ||
                   isWord(item, "LIMIT") ||
                   isWord(item, "MODEL") || isWord(item, "PIVOT")) {
            fail(item, "cláusula não suportada");
        }
        if (clause == Clause::None) continue;
        parts.push_back({clause, i, body});
        i = body - 1;
    }

    for (std::size_t i = 0; i < lead; ++i) emitToken(items[i], out);
    const Part *from = nullptr;
    const Part *where = nullptr;
    const Part *offset = nullptr;
    const Part *fetch = nullptr;
    bool grouped = false;
    for (const Part &p : parts) {
        if (p.clause == Clause::From) from = &p;
        if (p.clause == Clause::Where) where = &p;
        if (p.clause == Clause::Offset) offset = &p;
        if (p.clause == Clause::Fetch) fetch = &p;
        if (p.clause == Clause::GroupBy || p.clause == Clause::Having || p.clause == Clause::OrderBy) grouped = true;
    }
    auto bodyOf = [&](const Part &p) {
        const std::size_t next = &p == &parts.back() ? items.size() : (&p + 1)->keyword;
        return items.subspan(p.body, next - p.body);
    };
    // A table's alias is one name: "FROM a.t b.u" ends the statement too early
    // for Oracle, where SQLite would take b.u's physical name as an alias.
    if (from)
        for (Items entry : splitTopLevel(bodyOf(*from), ",")) {
            const std::size_t first = nextSignificant(entry, 0);
            if (first >= entry.size() || !isName(entry[first])) continue;
            std::vector<std::uint32_t> names;
            const std::size_t alias = nextSignificant(entry, chainAt(entry, first, names));
            if (alias < entry.size() && isName(entry[alias]) && chainAt(entry, alias, names) > alias + 1)
                throw db::DbError::server(933, "SQL command not properly ended");
        }
    // Columns of subqueries in FROM take their types from those subqueries.
    const FromScope fromScope(*this, from ? bodyOf(*from) : Items());
    // WHERE, GROUP BY and HAVING name columns, not the select list's aliases.
    for (const Part &p : parts)
        if (p.clause == Clause::Where || p.clause == Clause::GroupBy || p.clause == Clause::Having)
            checkAliasesInWhere(bodyOf(parts.front()), bodyOf(p));
    {
        const Part *groupBy = nullptr;
        const Part *having = nullptr;
        for (const Part &p : parts) {
            if (p.clause == Clause::GroupBy) groupBy = &p;
            if (p.clause == Clause::Having) having = &p;
        }
        const Part *orderBy = nullptr;
        for (const Part &p : parts)
            if (p.clause == Clause::OrderBy && !compoundMember_) orderBy = &p;
        checkGrouping(bodyOf(parts.front()), groupBy ? bodyOf(*groupBy) : Items(), groupBy != nullptr,
                      having ? bodyOf(*having) : Items(), orderBy ? bodyOf(*orderBy) : Items(),
                      from ? bodyOf(*from) : Items());
        for (const Part &p : parts)
            if (p.clause == Clause::OrderBy && !compoundMember_) checkDistinctOrder(bodyOf(parts.front()), bodyOf(p));
    }
    if (memberColumns_) memberColumns_->push_back(selectListColumns(bodyOf(parts.front())));
    // ROLLUP, CUBE, GROUPING SETS and GROUPING (grouping_sets.cpp).
    std::optional<GroupingPlan> groupingPlan;
    for (const Part &p : parts)
        if (p.clause == Clause::GroupBy) groupingPlan = groupingPlanOf(bodyOf(p), items);
    const std::string groupingSets = groupingSetsTable(groupingPlan ? &*groupingPlan : nullptr);

    // ROWNUM <= n and its kin in WHERE become a row limit: LIMIT when
    // nothing reorders or combines the rows, else a limited source.
    std::string limit;
    std::string rownumCount;
    std::vector<Items> whereRest;
    const bool rownumLimit = where && takeRownumLimit(bodyOf(*where), rownumCount, whereRest);
    bool rownumWrap = false;
    if (rownumLimit) {
        if (offset || fetch) fail(items[(offset ? offset : fetch)->keyword], "ROWNUM no WHERE com OFFSET ou FETCH não é suportado");
        if (!from) fail(items[where->keyword], "ROWNUM no WHERE de uma consulta sem FROM");
        const Items list = bodyOf(parts.front());
        const std::size_t first = nextSignificant(list, 0);
        const bool distinct = first < list.size() && (isWord(list[first], "DISTINCT") || isWord(list[first], "UNIQUE"));
        rownumWrap = grouped || distinct || compoundMember_ || aggregatesRows(list);
        if (!rownumWrap) limit = " LIMIT " + rownumCount;
    }
    if (offset || fetch) limit = rowLimit(fetch ? bodyOf(*fetch) : Items{}, offset ? bodyOf(*offset) : Items{});
    const std::optional<ExtendedLimit> extendedLimit = std::exchange(extendedLimit_, std::nullopt);
    std::size_t selectListEnd = 0;

    // START WITH ... CONNECT BY: the source becomes the hierarchy's rows.
    std::unique_ptr<HierarchyScope> hierarchy;
    std::size_t hierarchyAt = 0;
    bool ordered = false;
    {
        const Part *start = nullptr;
        const Part *connect = nullptr;
        const Part *siblings = nullptr;
        for (const Part &p : parts) {
            if (p.clause == Clause::StartWith) start = &p;
            if (p.clause == Clause::ConnectBy) connect = &p;
            if (p.clause == Clause::OrderSiblings) siblings = &p;
            if (p.clause == Clause::OrderBy) ordered = true;
        }
        if (siblings && !connect) throw db::DbError::server(30929, "ORDER SIBLINGS BY clause not allowed here");
        if (start && !connect) fail(items[start->keyword], "START WITH sem CONNECT BY");
        if (connect) {
            if (rownumLimit) fail(items[where->keyword], "ROWNUM em consulta hierárquica não suportado");
            hierarchy = std::make_unique<HierarchyScope>(*this, bodyOf(parts.front()), from ? bodyOf(*from) : Items(),
                                                         start ? bodyOf(*start) : Items(), bodyOf(*connect),
                                                         siblings ? bodyOf(*siblings) : Items(), items[connect->keyword]);
        }
    }

    bool joinsRebuilt = false;
    bool callsServer = false;
    for (const Part &p : parts) {
        const bool groupedPart = p.clause == Clause::Select || p.clause == Clause::Having || p.clause == Clause::OrderBy;
        const GroupingScope grouping(*this, groupingPlan && groupedPart ? &*groupingPlan : nullptr);
        if (joinsRebuilt && (p.clause == Clause::From || p.clause == Clause::Where)) continue;
        if (p.clause == Clause::Offset || p.clause == Clause::Fetch) continue;
        if (p.clause == Clause::StartWith || p.clause == Clause::ConnectBy) continue;
        if (hierarchy && p.clause == Clause::From) {
            out += "FROM ";
            hierarchyAt = out.size();
            continue;
        }
        if (p.clause == Clause::OrderSiblings) {
            out += "ORDER BY " + hierarchy->order() + ' ';
            continue;
        }
        if (rownumLimit && p.clause == Clause::From && !rownumWrap && !whereRest.empty()) {
            // (+) marks beside the ROWNUM limit: the joins first, the limit
            // counts the joined rows, as Oracle numbers them.
            std::string joined;
            rownumRefused_ = true;
            const bool rebuilt = outerJoins(bodyOf(p), whereRest, joined);
            rownumRefused_ = false;
            if (rebuilt) {
                out += joined;
                joinsRebuilt = true;
                continue;
            }
        }
        if (rownumLimit && p.clause == Clause::From && rownumWrap) {
            for (std::size_t k = p.keyword; k < p.body; ++k) emitToken(items[k], out);
            rownumSource(bodyOf(p), whereRest, rownumCount, out);
            if (!groupingSets.empty()) out += ", " + groupingSets + ' ';
            continue;
        }
        if (rownumLimit && p.clause == Clause::Where) {
            if (!rownumWrap && !whereRest.empty()) {
                out += "WHERE";
                whereConjuncts(whereRest, out);
                out += ' ';
            }
            continue;
        }
        if (p.clause == Clause::From && where && !rownumLimit) {
            std::string joined;
            rownumRefused_ = true;
            const bool rebuilt = outerJoins(bodyOf(*from), bodyOf(*where), joined);
            rownumRefused_ = false;
            if (rebuilt) {
                if (!groupingSets.empty()) joined.insert(4, ' ' + groupingSets + ',');  // after "FROM"
                out += joined;
                joinsRebuilt = true;
                continue;
            }
        }
        for (std::size_t k = p.keyword; k < p.body; ++k) emitToken(items[k], out);
        if (p.clause == Clause::Select) {
            const Items list = bodyOf(p);
            const std::size_t first = nextSignificant(list, 0);
            const bool distinct = first < list.size() && (isWord(list[first], "DISTINCT") || isWord(list[first], "UNIQUE"));
            const FlagScope sequences(sequencesAllowed_, depth_ == 0 && !compoundMember_ && !grouped && !distinct);
            const std::size_t callsBefore = serverCalls_;
            selectList(list, out);
            selectListEnd = out.size();
            callsServer = serverCalls_ != callsBefore;
        }
        else if (p.clause == Clause::OrderBy) orderBy(bodyOf(p), out);
        else if (p.clause == Clause::Where) {
            rownumRefused_ = true;
            expression(bodyOf(p), out);
            rownumRefused_ = false;
        } else if (p.clause == Clause::From) {
            const FlagScope tables(tableSources_, true);
            expression(bodyOf(p), out);
            if (!groupingSets.empty()) out += ", " + groupingSets + ' ';
        } else if (p.clause == Clause::GroupBy && !groupingSets.empty()) {
            groupingSetsGroupBy(*groupingPlan, out);
        } else {
            if (p.clause == Clause::GroupBy)
                for (Items term : splitTopLevel(bodyOf(p), ",")) refuseConditionAsValue(term);
            expression(bodyOf(p), out);
        }
    }
    // SQLite flattens a subquery of FROM into the query around it, and each
    // use of one of its columns then repeats the column's expression: a
    // server function's statement would run once per use instead of once
    // per row. A subquery with a LIMIT is never flattened (nor are outer
    // WHERE terms pushed into it); LIMIT -1 limits nothing.
    if (fromSource && callsServer && limit.empty() && !compoundMember_) limit = " LIMIT -1 OFFSET 0";
    if (hierarchy) {
        // Oracle returns the rows of a hierarchy in its depth-first order
        // unless something sorts, groups or combines them.
        const Items list = bodyOf(parts.front());
        const std::size_t first = nextSignificant(list, 0);
        const bool distinct = first < list.size() && (isWord(list[first], "DISTINCT") || isWord(list[first], "UNIQUE"));
        const bool siblings = std::any_of(parts.begin(), parts.end(), [](const Part &p) { return p.clause == Clause::OrderSiblings; });
        if (!ordered && !siblings && !grouped && !distinct && !compoundMember_ && !aggregatesRows(list))
            out += " ORDER BY " + hierarchy->order();
        out.insert(hierarchyAt, hierarchy->source() + ' ');
    }
    if (extendedLimit) {
        Items order;
        for (const Part &p : parts)
            if (p.clause == Clause::OrderBy) order = bodyOf(p);
        limit = extendedRowLimit(*extendedLimit, items[fetch->keyword], out, selectStart, selectListEnd,
                                 bodyOf(parts.front()), order, groupingPlan ? &*groupingPlan : nullptr);
    }
    out += limit;
}

void StatementTranslator::selectList(Items items, std::string &out) {
    std::size_t start = nextSignificant(items, 0);
    for (std::size_t k = 0; k < start; ++k) emitToken(items[k], out);
    if (start < items.size() && (isWord(items[start], "DISTINCT") || isWord(items[start], "UNIQUE") ||
                                 isWord(items[start], "ALL"))) {
        out += isWord(items[start], "ALL") ? "ALL" : "DISTINCT";
        ++start;
    }
    const std::vector<Items> entries = splitTopLevel(items.subspan(start), ",");
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (e) out += ',';
        selectItem(entries[e], out);
    }
}

std::size_t StatementTranslator::selectItemExpressionEnd(Items core) const {
    // "expr alias" or "expr AS alias": the alias is a last name that follows
    // an operand (not a "." nor an operator).
    std::size_t exprEnd = core.size();
    if (core.size() > 1 && isName(core.back()) && !endsIntervalQualifier(core)) {
        std::size_t prev = core.size() - 2;
        while (prev > 0 && isTriviaItem(core[prev])) --prev;
        const Item &before = core[prev];
        const bool afterOperand =
            before.kind != Item::Kind::Token || tokens_[before.first].kind != TokenKind::Symbol;
        if (isWord(before, "AS")) exprEnd = prev;
        else if (afterOperand && !isWord(before, "SELECT")) exprEnd = core.size() - 1;
    }
    return exprEnd;
}

void StatementTranslator::selectItem(Items items, std::string &out) {
    const Items core = trimmed(items);
    if (core.empty()) {
        if (!items.empty()) fail(items[0], "entrada vazia na lista do SELECT");
        return;
    }
    const std::size_t leading = static_cast<std::size_t>(core.data() - items.data());
    for (std::size_t k = 0; k < leading; ++k) emitToken(items[k], out);

    const std::size_t exprEnd = selectItemExpressionEnd(core);
    const Items expr = core.subspan(0, exprEnd);
    if (trimmed(expr).empty()) fail(core[0], "entrada da lista do SELECT sem expressão");
    refuseConditionAsValue(expr);
    expression(expr, out);
    if (exprEnd < core.size()) {
        for (std::size_t k = exprEnd; k < core.size(); ++k) emitToken(core[k], out);
    } else {
        // A bare column keeps its name as the result's column name and as
        // the name ORDER BY finds first, as on Oracle; SQLite needs the alias
        // written out for the second.
        const Items e = trimmed(expr);
        std::vector<std::uint32_t> parts;
        const bool chain = isName(e[0]) && chainAt(e, 0, parts) == e.size();
        const bool star = e.size() == 1 ? isSymbol(e[0], "*") : isSymbol(e.back(), "*") && isSymbol(e[e.size() - 2], ".");
        if (chain && tokens_[parts.back()].kind == TokenKind::Word) {
            const bool schemaFunction = parts.size() >= 2 && catalog_.isSchema(toUpper(text(parts[0]))) &&
                                        catalog_.function(upperName(parts));
            const bool pseudo = parts.size() == 1 && (isWord(e[0], "NULL") || isWord(e[0], "ROWNUM") ||
                                                      isWord(e[0], "SYSDATE") || isWord(e[0], "USER") || isWord(e[0], "UID"));
            if (!schemaFunction && !pseudo) {
                out += ' ';
                appendUpper(out, text(parts.back()));
            } else {
                columnHeading(e, out);
            }
        } else if (!chain && !star) {
            // Oracle's heading of an expression, never the text of its translation.
            columnHeading(e, out);
        }
    }
    for (std::size_t k = leading + core.size(); k < items.size(); ++k) emitToken(items[k], out);
}

void StatementTranslator::orderBy(Items items, std::string &out) {
    // Oracle sorts NULL after every value, SQLite before: each term without
    // its own NULLS FIRST/LAST gets Oracle's placement written out.
    const std::vector<Items> terms = splitTopLevel(items, ",");
    for (std::size_t k = 0; k < terms.size(); ++k) {
        if (k) out += ',';
        const Items core = trimmed(terms[k]);
        if (core.empty()) {
            if (!items.empty()) fail(items[0], "termo vazio no ORDER BY");
            continue;
        }
        const std::size_t leading = static_cast<std::size_t>(core.data() - terms[k].data());
        for (std::size_t i = 0; i < leading; ++i) emitToken(terms[k][i], out);
        refuseConditionAsValue(core);
        expression(core, out);
        const bool explicitNulls =
            std::any_of(core.begin(), core.end(), [&](const Item &item) { return isWord(item, "NULLS"); });
        if (!explicitNulls) out += isWord(core.back(), "DESC") ? " NULLS FIRST" : " NULLS LAST";
        for (std::size_t i = leading + core.size(); i < terms[k].size(); ++i) emitToken(terms[k][i], out);
    }
}

}  // namespace conferencia::oracle
