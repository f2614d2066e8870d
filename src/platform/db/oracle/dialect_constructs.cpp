// Oracle constructs with a SQLite form of their own: WITH, OFFSET / FETCH
// FIRST, ROWNUM, analytic windows, TRIM(... FROM ...), the column heading of
// an unnamed expression and quoted names that differ in letter case.

#include <algorithm>
#include <unordered_map>

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"
#include "platform/db/oracle/utf8_text.h"

namespace conferencia::oracle {
namespace {

// "No limit" in the arithmetic of a row limit: more rows than any table has.
constexpr std::string_view kUnlimited = "9000000000000000000";

constexpr std::size_t kMaxHeadingBytes = 128;

bool hasLowerCase(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Words after which a quoted name is used, not defined as an alias.
constexpr std::string_view kReferenceAfter[] = {
    "SELECT", "WHERE", "AND",  "OR",   "NOT",  "BY",   "ON",      "WHEN", "THEN",   "ELSE",     "SET",
    "HAVING", "DISTINCT", "IN", "BETWEEN", "LIKE", "IS", "UNIQUE", "ALL", "FROM", "JOIN", "INTO", "PARTITION",
    "RETURN", "CASE", "PRIOR", "EXISTS", "ANY", "SOME", "ESCAPE", "UPDATE", "TABLE", "VALUES"};

}  // namespace

// ---- WITH

void StatementTranslator::withQuery(Items items, std::size_t withAt, std::string &out, bool top) {
    for (std::size_t k = 0; k < withAt; ++k) emitToken(items[k], out);
    out += "WITH";
    const std::size_t withCount = withSubqueries_.size();
    std::size_t i = withAt + 1;
    for (;;) {
        i = nextSignificant(items, i);
        if (i >= items.size() || !isName(items[i]) || isWord(items[i], "SELECT"))
            fail(items[std::min(i, items.size() - 1)], "WITH sem o nome da subconsulta");
        out += ' ';
        emitToken(items[i], out);
        const std::string name = tokens_[items[i].first].kind == TokenKind::Word ? toUpper(text(items[i])) : std::string();
        i = nextSignificant(items, i + 1);
        const bool columnList = i < items.size() && items[i].kind == Item::Kind::Paren && !isSubquery(items[i]);
        if (columnList) {
            out += " (";
            expression(items[i].children, out);
            out += ')';
            i = nextSignificant(items, i + 1);
        }
        if (i >= items.size() || !isWord(items[i], "AS"))
            fail(items[std::min(i, items.size() - 1)], "WITH sem AS depois do nome da subconsulta");
        out += " AS ";
        i = nextSignificant(items, i + 1);
        if (i >= items.size() || !isSubquery(items[i]))
            fail(items[std::min(i, items.size() - 1)], "WITH sem a subconsulta entre parênteses");
        {
            const Descent descent(*this, items[i]);
            out += '(';
            query(items[i].children, out);
            out += ')';
        }
        // Later subqueries and the main query name it like a subquery of
        // FROM; one with a list of column names keeps its types unknown.
        if (!columnList && !name.empty()) withSubqueries_.push_back({name, &items[i]});
        i = nextSignificant(items, i + 1);
        if (i < items.size() && isSymbol(items[i], ",")) {
            out += ',';
            ++i;
            continue;
        }
        break;
    }
    if (i >= items.size()) fail(items[items.size() - 1], "WITH sem a consulta principal");
    out += ' ';
    topQuery_ = top;
    query(items.subspan(i), out);
    withSubqueries_.resize(withCount);
}

// ---- OFFSET n ROWS FETCH FIRST n ROWS ONLY

std::string StatementTranslator::rowLimit(Items fetch, Items offset) {
    // Oracle truncates a fraction and reads a negative or NULL count as 0.
    auto count = [&](Items e) {
        std::string text;
        expression(e, text);
        return "COALESCE(MAX(0, ORA_FLOOR(" + text + ")), 0)";
    };
    // The count ends at ROW or ROWS (a percentage at PERCENT ROWS).
    std::size_t percentAt = 0;
    auto upToRows = [&](Items body, std::size_t from, std::size_t &rowsAt) {
        rowsAt = from;
        while (rowsAt < body.size() && !isWord(body[rowsAt], "ROW") && !isWord(body[rowsAt], "ROWS")) {
            if (isWord(body[rowsAt], "PERCENT") && !percentAt) percentAt = rowsAt;
            ++rowsAt;
        }
        if (rowsAt >= body.size()) fail(body.empty() ? Item{} : body.back(), "esperado ROW ou ROWS");
        return body.subspan(from, (percentAt ? percentAt : rowsAt) - from);
    };
    bool ties = false;
    std::string amount;
    std::string limit = std::string(kUnlimited);
    if (!fetch.empty()) {
        const Items body = trimmed(fetch);
        if (body.empty() || !(isWord(body[0], "FIRST") || isWord(body[0], "NEXT")))
            fail(fetch.empty() ? Item{} : fetch[0], "esperado FIRST ou NEXT depois de FETCH");
        std::size_t rowsAt = 0;
        const Items n = upToRows(body, 1, rowsAt);
        if (percentAt && (trimmed(n).empty() || nextSignificant(body, percentAt + 1) != rowsAt))
            fail(body[percentAt], "esperado FETCH FIRST n PERCENT ROWS");
        limit = trimmed(n).empty() ? std::string("1") : count(n);
        if (percentAt) expression(n, amount);
        std::size_t after = nextSignificant(body, rowsAt + 1);
        // WITH TIES (row_limiting.cpp).
        ties = after < body.size() && isWord(body[after], "WITH") && nextSignificant(body, after + 1) < body.size() &&
               isWord(body[nextSignificant(body, after + 1)], "TIES");
        if (ties) after = nextSignificant(body, after + 1);
        if (after >= body.size() || !(ties || isWord(body[after], "ONLY")))
            fail(body[std::min(after, body.size() - 1)], "esperado ONLY ou WITH TIES depois de FETCH ... ROWS");
        if (nextSignificant(body, after + 1) < body.size())
            fail(body[nextSignificant(body, after + 1)], "texto inesperado depois de ONLY ou WITH TIES");
    }
    std::string out = " LIMIT " + limit;
    std::string skipped = "0";
    if (!offset.empty()) {
        const Items body = trimmed(offset);
        std::size_t rowsAt = 0;
        percentAt = 0;
        const Items n = upToRows(body, 0, rowsAt);
        if (percentAt) fail(body[percentAt], "OFFSET em PERCENT não é suportado (só FETCH conta em PERCENT)");
        if (trimmed(n).empty()) fail(body.empty() ? offset[0] : body[0], "OFFSET sem o número de linhas");
        if (nextSignificant(body, rowsAt + 1) < body.size()) fail(body[nextSignificant(body, rowsAt + 1)], "texto inesperado depois de OFFSET ... ROWS");
        skipped = count(n);
        out += " OFFSET " + skipped;
    }
    if (!amount.empty() || ties) extendedLimit_ = ExtendedLimit{!amount.empty(), ties, amount.empty() ? limit : amount, skipped};
    return out;
}

// ---- ROWNUM in WHERE

bool StatementTranslator::takeRownumLimit(Items where, std::string &limit, std::vector<Items> &rest) {
    // Top-level AND terms; the AND of BETWEEN ... AND ... stays inside its term.
    std::vector<Items> terms;
    std::size_t start = 0;
    bool between = false;
    for (std::size_t i = 0; i < where.size(); ++i) {
        if (isWord(where[i], "BETWEEN")) between = true;
        if (!isWord(where[i], "AND")) continue;
        if (between) {
            between = false;
            continue;
        }
        terms.push_back(where.subspan(start, i - start));
        start = i + 1;
    }
    terms.push_back(where.subspan(start));

    std::vector<std::string> limits;
    for (const Items &term : terms) {
        const Items t = trimmed(term);
        // ROWNUM op value, or value op ROWNUM; the value a literal or a parameter, maybe signed.
        std::size_t opAt = 0;
        while (opAt < t.size() && !(t[opAt].kind == Item::Kind::Token && tokens_[t[opAt].first].kind == TokenKind::Symbol &&
                                    !isSymbol(t[opAt], "-") && !isSymbol(t[opAt], "+")))
            ++opAt;
        if (opAt == 0 || opAt >= t.size()) {
            rest.push_back(term);
            continue;
        }
        const Items left = trimmed(t.subspan(0, opAt));
        const Items right = trimmed(t.subspan(opAt + 1));
        auto isRownum = [&](Items side) { return side.size() == 1 && isWord(side[0], "ROWNUM"); };
        auto isValue = [&](Items side) {
            if (side.empty()) return false;
            for (std::size_t k = 0; k + 1 < side.size(); ++k)
                if (!isSymbol(side[k], "-") && !isSymbol(side[k], "+") && !isTriviaItem(side[k])) return false;
            const Item &last = side.back();
            return last.kind == Item::Kind::Token && (tokens_[last.first].kind == TokenKind::Number ||
                                                      tokens_[last.first].kind == TokenKind::Parameter);
        };
        std::string op(text(t[opAt]));
        Items value;
        if (isRownum(left) && isValue(right)) {
            value = right;
        } else if (isRownum(right) && isValue(left)) {
            value = left;
            if (op == "<") op = ">";
            else if (op == ">") op = "<";
            else if (op == "<=") op = ">=";
            else if (op == ">=") op = "<=";
        } else {
            rest.push_back(term);
            continue;
        }
        std::string v;
        expression(value, v);
        v = "(" + v + ")";
        if (op == "<=") limits.push_back("COALESCE(MAX(0, ORA_FLOOR" + v + "), 0)");
        else if (op == "<") limits.push_back("COALESCE(MAX(0, ORA_CEIL" + v + " - 1), 0)");
        else if (op == "=") limits.push_back("(CASE WHEN " + v + " = 1 THEN 1 ELSE 0 END)");
        else if (op == ">=") limits.push_back("(CASE WHEN " + v + " <= 1 THEN " + std::string(kUnlimited) + " ELSE 0 END)");
        else if (op == ">") limits.push_back("(CASE WHEN " + v + " < 1 THEN " + std::string(kUnlimited) + " ELSE 0 END)");
        // <> n: rows 1 .. n-1 pass, the n-th fails and every later one would be the n-th again.
        else limits.push_back("(CASE WHEN " + v + " >= 1 AND " + v + " = ORA_FLOOR" + v + " THEN " + v + " - 1 ELSE " +
                              std::string(kUnlimited) + " END)");
    }
    if (limits.empty()) return false;
    if (limits.size() == 1) {
        limit = limits[0];
    } else {
        limit = "MIN(";
        for (std::size_t k = 0; k < limits.size(); ++k) limit += (k ? ", " : "") + limits[k];
        limit += ')';
    }
    return true;
}

void StatementTranslator::whereConjuncts(const std::vector<Items> &conjuncts, std::string &out) {
    const bool saved = rownumRefused_;
    rownumRefused_ = true;
    for (std::size_t k = 0; k < conjuncts.size(); ++k) {
        out += k ? " AND (" : " (";
        expression(conjuncts[k], out);
        out += ')';
    }
    rownumRefused_ = saved;
}

void StatementTranslator::rownumSource(Items from, const std::vector<Items> &where, const std::string &count,
                                       std::string &out) {
    // ROWNUM numbers the rows of FROM that pass WHERE, before grouping,
    // DISTINCT and sorting: the limited rows become the source itself.
    const Items source = trimmed(from);
    std::string alias;
    std::size_t i = 0;
    if (!source.empty() && isName(source[0])) {
        std::vector<std::uint32_t> parts;
        i = chainAt(source, 0, parts);
        identifierChain(parts, alias);
    } else if (!source.empty() && isSubquery(source[0])) {
        i = 1;
    }
    i = nextSignificant(source, i);
    if (i < source.size() && isName(source[i])) {
        alias.clear();
        emitToken(source[i], alias);
        i = nextSignificant(source, i + 1);
    }
    if (source.empty() || i < source.size())
        fail(source.empty() ? from[0] : source[0],
             "ROWNUM no WHERE de uma consulta com junção e com ORDER BY, GROUP BY, DISTINCT ou agregação não é "
             "suportado (use uma subconsulta)");
    out += " (SELECT * FROM ";
    {
        const FlagScope tables(tableSources_, true);
        expression(from, out);
    }
    if (!where.empty()) {
        out += " WHERE";
        whereConjuncts(where, out);
    }
    // OFFSET 0 keeps the engine from merging the limited source into the
    // outer query, where the limit would apply after the sort.
    out += " LIMIT " + count + " OFFSET 0)";
    if (!alias.empty()) out += ' ' + alias;
    out += ' ';
}

bool StatementTranslator::aggregatesRows(Items list) const {
    // An aggregate or a window anywhere in the select list but inside a subquery.
    static constexpr std::string_view kWords[] = {"COUNT", "SUM", "AVG", "MIN", "MAX", "OVER", "LISTAGG", "STDDEV", "VARIANCE"};
    for (const Item &item : list) {
        if (item.kind != Item::Kind::Token) {
            if (!isSubquery(item) && aggregatesRows(item.children)) return true;
            continue;
        }
        for (std::string_view w : kWords)
            if (isWord(item, w)) return true;
    }
    return false;
}

// ---- analytic functions

bool StatementTranslator::isAnalyticOnly(std::string_view upperName) {
    static constexpr std::string_view kNames[] = {"ROW_NUMBER", "RANK", "DENSE_RANK", "LAG", "LEAD",
                                                  "FIRST_VALUE", "LAST_VALUE", "NTILE", "PERCENT_RANK", "CUME_DIST"};
    return std::find(std::begin(kNames), std::end(kNames), upperName) != std::end(kNames);
}

void StatementTranslator::windowClause(const Item &paren, std::string &out) {
    const Descent descent(*this, paren);
    const Items inner(paren.children);
    std::size_t partitionAt = inner.size(), orderAt = inner.size(), frameAt = inner.size();
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (isWord(inner[i], "PARTITION")) partitionAt = i;
        else if (isWord(inner[i], "ORDER")) orderAt = i;
        else if (isWord(inner[i], "ROWS") || isWord(inner[i], "RANGE")) frameAt = i;
    }
    auto afterBy = [&](std::size_t at) {
        const std::size_t by = nextSignificant(inner, at + 1);
        if (by >= inner.size() || !isWord(inner[by], "BY")) fail(inner[at], "esperado BY");
        return by + 1;
    };
    out += "OVER (";
    if (partitionAt < inner.size()) {
        const std::size_t b = afterBy(partitionAt);
        const std::size_t e = std::min(orderAt, frameAt);
        if (e < b) fail(inner[partitionAt], "cláusula OVER fora de ordem");
        out += "PARTITION BY ";
        expression(inner.subspan(b, e - b), out);
    }
    if (orderAt < inner.size()) {
        const std::size_t b = afterBy(orderAt);
        if (frameAt < b) fail(inner[orderAt], "cláusula OVER fora de ordem");
        out += " ORDER BY ";
        orderBy(inner.subspan(b, frameAt - b), out);
    }
    if (frameAt < inner.size()) {
        out += ' ';
        expression(inner.subspan(frameAt), out);
    }
    if (partitionAt == inner.size() && orderAt == inner.size() && frameAt == inner.size() && !trimmed(inner).empty())
        fail(inner[nextSignificant(inner, 0)], "cláusula OVER não suportada");
    out += ')';
}

// ---- TRIM([LEADING | TRAILING | BOTH] [c] FROM s)

void StatementTranslator::trimFunction(const Item &args, std::string &out) {
    const Items inner(args.children);
    std::size_t fromAt = 0;
    while (fromAt < inner.size() && !isWord(inner[fromAt], "FROM")) ++fromAt;
    std::size_t i = nextSignificant(inner, 0);
    std::string_view mode = "B";
    if (i < fromAt && isWord(inner[i], "LEADING")) mode = "L";
    else if (i < fromAt && isWord(inner[i], "TRAILING")) mode = "T";
    if (i < fromAt && (isWord(inner[i], "LEADING") || isWord(inner[i], "TRAILING") || isWord(inner[i], "BOTH"))) ++i;
    if (fromAt == inner.size()) fail(inner[std::min(i, inner.size() - 1)], "TRIM com LEADING, TRAILING ou BOTH sem FROM");
    const Items set = trimmed(inner.subspan(i, fromAt - i));
    const Items source = inner.subspan(fromAt + 1);
    if (trimmed(source).empty()) fail(inner[fromAt], "TRIM sem o texto depois de FROM");
    out += "ORA_TRIM_CHAR(";
    // A date is trimmed as the text the session's date format writes.
    const bool date = typeOfExpression(source) == ValueType::Date;
    if (date) out += "ORA_DATE_TEXT(";
    expression(source, out);
    if (date) out += ')';
    out += ", ";
    if (set.empty()) out += "' '";
    else expression(set, out);
    out += ", '";
    out += mode;
    out += "')";
}

// ---- headings and quoted names

void StatementTranslator::columnHeading(Items expr, std::string &out) const {
    // Oracle names an unnamed expression by its text without blanks or
    // comments, letters in capitals: "nvl(valor, 0)" is NVL(VALOR,0).
    const Items e = trimmed(expr);
    if (e.empty()) return;
    std::string heading;
    for (std::uint32_t k = e.front().first; k <= e.back().last; ++k) {
        const Token &t = tokens_[k];
        if (isTrivia(t)) continue;
        const std::string_view s = text(k);
        if (t.kind == TokenKind::QuotedIdentifier) heading += s;
        else heading += upperText(s);
    }
    // An identifier holds at most 128 bytes; a longer heading is cut there,
    // never inside a character.
    if (heading.size() > kMaxHeadingBytes) {
        std::size_t cut = kMaxHeadingBytes;
        while (cut > 0 && (static_cast<unsigned char>(heading[cut]) & 0xC0) == 0x80) --cut;
        heading.resize(cut);
    }
    out += " AS \"";
    for (char c : heading) {
        out += c;
        if (c == '"') out += '"';
    }
    out += '"';
}

void StatementTranslator::checkQuotedNames() const {
    // Every server object is named in capitals, so a quoted name with small
    // letters can only name an alias of the statement, spelt exactly so:
    // SQLite would find "codigo_empresa" in CODIGO_EMPRESA, Oracle does not.
    // A name written once where a name is used (after a keyword, an
    // operator, "(" or ",", or before ".") defines nothing it could name.
    std::unordered_map<std::string_view, std::size_t> occurrences;
    for (std::uint32_t k = 0; k < tokens_.size(); ++k) {
        if (tokens_[k].kind != TokenKind::QuotedIdentifier || !hasLowerCase(text(k))) continue;
        std::uint32_t prev = k;
        while (prev > 0 && isTrivia(tokens_[prev - 1])) --prev;
        std::uint32_t next = k + 1;
        while (next < tokens_.size() && isTrivia(tokens_[next])) ++next;
        bool reference = prev == 0 || (next < tokens_.size() && text(next) == ".");
        if (!reference) {
            const Token &p = tokens_[prev - 1];
            const std::string_view ps = text(prev - 1);
            if (p.kind == TokenKind::Symbol) reference = ps != ")";
            if (p.kind == TokenKind::Word)
                for (std::string_view w : kReferenceAfter)
                    if (equalsUpper(ps, w)) reference = true;
        }
        if (!reference) continue;
        if (occurrences.empty())
            for (std::uint32_t j = 0; j < tokens_.size(); ++j)
                if (tokens_[j].kind == TokenKind::QuotedIdentifier) ++occurrences[text(j)];
        if (occurrences[text(k)] == 1) throw db::DbError::server(904, std::string(text(k)) + ": invalid identifier");
    }
}

}  // namespace conferencia::oracle
