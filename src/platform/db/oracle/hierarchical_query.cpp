// Hierarchical queries: START WITH ... CONNECT BY [NOCYCLE] over one source,
// as a recursive WITH that SQLite runs. The source's rows are numbered once
// (SRV_S, in ORDER SIBLINGS BY order), the hierarchy is built on those
// numbers (SRV_H) and the query's own select list, WHERE, GROUP BY and ORDER
// BY then read the rows of the hierarchy, so WHERE filters after CONNECT BY
// as Oracle evaluates it. SRV_H takes its rows deepest first, and of one
// depth the lowest number first (ORDER BY of the recursive step): the
// children of a row, in their order, come straight after it, so the order
// in which SQLite adds the rows to SRV_H (numbered as SRV_ORD) is Oracle's
// depth-first pre-order. Each row of SRV_H carries:
//   SRV_LEVEL  LEVEL
//   SRV_SEEN   the values of the PRIOR operands of the row and its
//              ancestors, as JSON arrays: a child whose values are among
//              them makes a loop (ORA-01436, or left out with NOCYCLE)
//   SRV_Pn     the row's value of the n-th PRIOR operand
//   SRV_Rn     CONNECT_BY_ROOT's operand, taken from the root
//   SRV_Cn     SYS_CONNECT_BY_PATH's path so far

#include <functional>

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {

namespace {

constexpr long long kMaxLevel = 1000000;

}  // namespace

struct StatementTranslator::Hierarchy {
    enum class Place : unsigned char { Query, StartWith, ConnectBy, Operand };
    Place place = Place::Query;
    std::string alias;  // of the source in every SELECT of the translation
    bool nocycle = false;
    std::vector<std::string> priors;
    std::vector<std::string> roots;
    struct Path {
        std::string value;      // the column, as text
        std::string separator;
    };
    std::vector<Path> paths;
    bool leaf = false;
    bool cycle = false;
};

StatementTranslator::HierarchyScope::HierarchyScope(StatementTranslator &t, Items list, Items from,
                                                    Items startWith, Items connectBy, Items siblings, const Item &at)
    : t_(t), saved_(t.hierarchy_), h_(std::make_unique<Hierarchy>()) {
    Hierarchy &h = *h_;
    // The source's rows carry the hierarchy's own columns beside theirs.
    for (Items entry : t.splitTopLevel(list, ",")) {
        const Items e = t.trimmed(entry);
        if (!e.empty() && t.isSymbol(e.back(), "*"))
            t.fail(e.back(), "SELECT * em consulta hierárquica não suportado (escreva as colunas)");
    }
    const Items source = t.trimmed(from);
    if (source.empty()) t.fail(at, "CONNECT BY sem FROM");
    for (const Item &item : source)
        if (t.isSymbol(item, ",") || t.isWord(item, "JOIN"))
            t.fail(item, "CONNECT BY sobre uma junção não suportado (faça a junção numa subconsulta do FROM)");
    // "table [alias]" or "(query) [alias]".
    std::size_t next = 1;
    std::string written;
    {
        const FlagScope tables(t.tableSources_, true);
        t.expression(source, written);
    }
    if (t.isName(source[0])) {
        std::vector<std::uint32_t> parts;
        next = t.chainAt(source, 0, parts);
        if (next == source.size()) t.identifierChain(parts, h.alias);
    } else if (source[0].kind != Item::Kind::Paren) {
        t.fail(source[0], "origem de CONNECT BY não suportada");
    }
    if (h.alias.empty()) {
        const std::size_t a = t.nextSignificant(source, next);
        if (a == source.size()) {
            h.alias = "SRV_Q";
            written += " SRV_Q";
        } else {
            if (!t.isName(source[a]) || t.nextSignificant(source, a + 1) != source.size())
                t.fail(source[a], "origem de CONNECT BY não suportada");
            t.emitToken(source[a], h.alias);
        }
    }
    // Oracle numbers the rows of the hierarchy as it builds them (connect
    // by rownum <= n); this translation numbers no row of it.
    std::function<void(Items)> rownum = [&](Items in) {
        for (const Item &item : in) {
            if (t.isWord(item, "ROWNUM")) t.fail(item, "ROWNUM em consulta hierárquica não suportado");
            if (item.kind != Item::Kind::Token && !t.isSubquery(item)) rownum(item.children);
        }
    };
    for (Items part : {list, source, startWith, connectBy, siblings}) rownum(part);

    const std::size_t n = t.nextSignificant(connectBy, 0);
    Items condition = connectBy;
    if (n < connectBy.size() && t.isWord(connectBy[n], "NOCYCLE")) {
        h.nocycle = true;
        condition = connectBy.subspan(n + 1);
    }
    if (t.trimmed(condition).empty()) t.fail(at, "CONNECT BY sem condição");

    t.hierarchy_ = &h;
    h.place = Hierarchy::Place::ConnectBy;
    t.expression(condition, connectBy_);
    if (!startWith.empty()) {
        if (t.trimmed(startWith).empty()) t.fail(at, "START WITH sem condição");
        h.place = Hierarchy::Place::StartWith;
        t.expression(startWith, startWith_);
    }
    h.place = Hierarchy::Place::Operand;
    if (!siblings.empty()) {
        numbering_ = "ROW_NUMBER() OVER (ORDER BY ";
        t.orderBy(siblings, numbering_);
        numbering_ += ")";
    } else {
        numbering_ = "ROW_NUMBER() OVER ()";
    }
    numbering_ += " AS SRV_RN, " + h.alias + ".* FROM " + written;
    h.place = Hierarchy::Place::Query;
}

StatementTranslator::HierarchyScope::~HierarchyScope() { t_.hierarchy_ = saved_; }

std::string StatementTranslator::HierarchyScope::source() const {
    const Hierarchy &h = *h_;
    const std::string &a = h.alias;
    // Without PRIOR there is nothing to remember (connect by level <= n).
    std::string key = "NULL";
    if (!h.priors.empty()) {
        key = "json_array(";
        for (std::size_t k = 0; k < h.priors.size(); ++k) key += (k ? ", " : "") + h.priors[k];
        key += ')';
    }
    // Oracle tells a loop by the values of the PRIOR operands: without
    // PRIOR (connect by level <= n) there is none to tell. The errors stand
    // in the select list of the step, which SQLite evaluates only for the
    // rows CONNECT BY gives, never for a pair of rows its condition refuses.
    const std::string loop = "instr(SRV_H.SRV_SEEN, " + key + ") > 0";
    std::string seen = key;
    if (!h.priors.empty())
        seen = h.nocycle ? "SRV_H.SRV_SEEN || " + key
                         : "SRV_H.SRV_SEEN || CASE WHEN " + loop +
                               " THEN SRV_ERRO(1436, 'CONNECT BY loop in user data') ELSE " + key + " END";
    // A hierarchy that never ends (connect by 1 = 1) stops as Oracle's
    // does once its memory runs out, here at a depth no chart reaches.
    const std::string level = "CASE WHEN SRV_H.SRV_LEVEL < " + std::to_string(kMaxLevel) +
                              " THEN SRV_H.SRV_LEVEL + 1 ELSE SRV_ERRO(30009, 'Not enough memory for CONNECT BY operation') END";
    std::string columns = "SRV_RN, SRV_LEVEL, SRV_SEEN";
    std::string anchor = "SELECT " + a + ".SRV_RN, 1, " + key;
    std::string step = "SELECT " + a + ".SRV_RN, " + level + ", " + seen;
    std::string carried;
    for (std::size_t k = 0; k < h.priors.size(); ++k) {
        const std::string name = "SRV_P" + std::to_string(k + 1);
        columns += ", " + name;
        anchor += ", " + h.priors[k];
        step += ", " + h.priors[k];
    }
    for (std::size_t k = 0; k < h.roots.size(); ++k) {
        const std::string name = "SRV_R" + std::to_string(k + 1);
        columns += ", " + name;
        anchor += ", " + h.roots[k];
        step += ", SRV_H." + name;
        carried += ", SRV_H." + name;
    }
    for (std::size_t k = 0; k < h.paths.size(); ++k) {
        const std::string name = "SRV_C" + std::to_string(k + 1);
        columns += ", " + name;
        anchor += ", ORA_CONCAT(" + h.paths[k].separator + ", " + h.paths[k].value + ")";
        step += ", ORA_CONCAT(SRV_H." + name + ", " + h.paths[k].separator + ", " + h.paths[k].value + ")";
        carried += ", SRV_H." + name;
    }
    anchor += " FROM SRV_S AS " + a;
    if (!startWith_.empty()) anchor += " WHERE (" + startWith_ + ")";
    step += " FROM SRV_H JOIN SRV_S AS " + a + " ON (" + connectBy_ + ")";
    if (!h.priors.empty() && h.nocycle) step += " WHERE NOT " + loop;

    // Depth first, siblings in their order.
    step += " ORDER BY 2 DESC, 1";

    // A row's children: the rows CONNECT BY gives it (none is a loop
    // without NOCYCLE, or the hierarchy failed), and of those the ones
    // already above it make CONNECT_BY_ISCYCLE.
    const std::string children = "EXISTS (SELECT 1 FROM SRV_S AS " + a + " WHERE (" + connectBy_ + ")";
    if (h.cycle) carried += ", CASE WHEN " + (h.priors.empty() ? std::string("0") : children + " AND " + loop + ")") +
                            " THEN 1 ELSE 0 END AS SRV_CYCLE";
    if (h.leaf) carried += ", CASE WHEN " + children + ") THEN 0 ELSE 1 END AS SRV_LEAF";
    // ROW_NUMBER() OVER () numbers SRV_H's rows in the order they were added.
    return "(WITH RECURSIVE SRV_S AS (SELECT " + numbering_ + "), SRV_H(" + columns + ") AS (" + anchor +
           " UNION ALL " + step + ") SELECT " + a + ".*, SRV_H.SRV_LEVEL, SRV_H.SRV_ORD" + carried +
           " FROM (SELECT *, ROW_NUMBER() OVER () AS SRV_ORD FROM SRV_H) AS SRV_H JOIN SRV_S AS " + a + " ON " + a +
           ".SRV_RN = SRV_H.SRV_RN) " + a;
}

std::string StatementTranslator::HierarchyScope::order() const { return h_->alias + ".SRV_ORD"; }

bool StatementTranslator::hierarchicalName(Items items, std::size_t i, std::string &out, std::size_t &next) {
    const Item &word = items[i];
    const bool level = isWord(word, "LEVEL");
    const bool prior = isWord(word, "PRIOR");
    const bool root = isWord(word, "CONNECT_BY_ROOT");
    const bool path = isWord(word, "SYS_CONNECT_BY_PATH");
    const bool leaf = isWord(word, "CONNECT_BY_ISLEAF");
    const bool cycle = isWord(word, "CONNECT_BY_ISCYCLE");
    if (!level && !prior && !root && !path && !leaf && !cycle) return false;
    if (!hierarchy_) {
        // Oracle's pseudocolumns and operators of CONNECT BY mean nothing without it.
        if (path) return false;
        if (level || leaf || cycle) throw db::DbError::server(1788, "CONNECT BY clause required in this query block");
        return false;
    }
    Hierarchy &h = *hierarchy_;
    using Place = Hierarchy::Place;
    const std::size_t after = nextSignificant(items, i + 1);
    if (level) {
        if (h.place == Place::Operand) fail(word, "LEVEL neste lugar da consulta hierárquica não suportado");
        out += h.place == Place::Query       ? h.alias + ".SRV_LEVEL"
               : h.place == Place::ConnectBy ? std::string("(SRV_H.SRV_LEVEL + 1)")
                                             : std::string("1");
        next = i + 1;
        return true;
    }
    if (leaf || cycle) {
        if (h.place != Place::Query) fail(word, "pseudocoluna de CONNECT BY neste lugar não suportada");
        if (cycle && !h.nocycle)
            throw db::DbError::server(30930, "NOCYCLE keyword is required with CONNECT_BY_ISCYCLE pseudocolumn");
        // Whether a row whose only child closes a loop is a leaf is not told
        // by Oracle's documentation: refused rather than guessed.
        if (leaf && h.nocycle) fail(word, "CONNECT_BY_ISLEAF com NOCYCLE não suportado");
        (leaf ? h.leaf : h.cycle) = true;
        out += h.alias + (leaf ? ".SRV_LEAF" : ".SRV_CYCLE");
        next = i + 1;
        return true;
    }
    if (path) {
        if (after >= items.size() || items[after].kind != Item::Kind::Paren) return false;
        if (h.place != Place::Query) fail(word, "SYS_CONNECT_BY_PATH neste lugar não suportado");
        const std::vector<Items> args = splitTopLevel(items[after].children, ",");
        if (args.size() != 2 || trimmed(args[0]).empty() || trimmed(args[1]).empty())
            throw db::DbError::server(909, "invalid number of arguments");
        Hierarchy::Path p;
        h.place = Place::Operand;
        if (typeOfExpression(args[0]) == ValueType::Date) {
            p.value = "ORA_DATE_TEXT(";
            expression(args[0], p.value);
            p.value += ')';
        } else {
            expression(args[0], p.value);
        }
        expression(args[1], p.separator);
        h.place = Place::Query;
        h.paths.push_back(std::move(p));
        out += h.alias + ".SRV_C" + std::to_string(h.paths.size());
        next = after + 1;
        return true;
    }
    // PRIOR and CONNECT_BY_ROOT: unary operators on the next operand.
    if (prior && h.place != Place::ConnectBy) fail(word, "PRIOR fora do CONNECT BY não suportado");
    if (root && h.place != Place::Query) fail(word, "CONNECT_BY_ROOT neste lugar não suportado");
    if (after >= items.size()) fail(word, "operador sem o operando à direita");
    std::string value;
    const Place saved = h.place;
    h.place = Place::Operand;
    next = unaryOperand(items, i + 1, value);
    h.place = saved;
    std::vector<std::string> &values = prior ? h.priors : h.roots;
    std::size_t k = 0;
    while (k < values.size() && values[k] != value) ++k;
    if (k == values.size()) values.push_back(std::move(value));
    out += prior ? "SRV_H.SRV_P" + std::to_string(k + 1) : h.alias + ".SRV_R" + std::to_string(k + 1);
    return true;
}

}  // namespace conferencia::oracle
