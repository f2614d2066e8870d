// Operands, names and parameters: everything below the level of a clause.

#include <cstdlib>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/number_literal.h"
#include "platform/db/oracle/quoted_names.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"
#include "platform/db/oracle/text_literals.h"
#include "platform/text/number_text.h"

namespace conferencia::oracle {
namespace {

// Words that end an additive expression (an operand of "||"): comparison and
// logical operators and the clause words that can follow an expression.
constexpr std::string_view kBoundaryWords[] = {
    "AND",  "OR",     "NOT",   "LIKE",  "BETWEEN", "IN",    "IS",     "ESCAPE", "WHEN",  "THEN",
    "ELSE", "ASC",    "DESC",  "NULLS", "FIRST",   "LAST",  "ON",     "JOIN",   "LEFT",  "RIGHT",
    "INNER", "OUTER", "FULL",  "CROSS", "AS",      "SET",   "VALUES", "EXISTS", "ANY",   "ALL",
    "SOME", "DISTINCT", "FROM", "WHERE", "GROUP",  "ORDER", "HAVING", "BY"};

constexpr std::string_view kBoundarySymbols[] = {",", "=", "<>", "!=", "^=", "<", ">", "<=", ">=", ";"};

}  // namespace

bool StatementTranslator::isBoundary(const Item &item) const {
    if (item.kind != Item::Kind::Token) return false;
    const Token &t = tokens_[item.first];
    if (t.kind == TokenKind::Symbol) {
        for (std::string_view s : kBoundarySymbols)
            if (isSymbol(item, s)) return true;
    } else if (t.kind == TokenKind::Word && t.length <= 8) {
        for (std::string_view w : kBoundaryWords)
            if (equalsUpper(text(item), w)) return true;
    }
    return false;
}

void StatementTranslator::expression(Items items, std::string &out) {
    // Additive runs between comparison and logical operators; the operands
    // of a comparison may need Oracle's implicit conversion first.
    if (grouping_ && groupedExpression(items, out)) return;
    std::vector<Items> runs;
    std::vector<const Item *> boundaries;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (isWord(items[i], "WITHIN")) {
            i = nextSignificant(items, i + 1);  // LISTAGG's GROUP ends nothing
            continue;
        }
        if (!isBoundary(items[i])) continue;
        runs.push_back(items.subspan(runStart, i - runStart));
        boundaries.push_back(&items[i]);
        runStart = i + 1;
    }
    runs.push_back(items.subspan(runStart));
    // A subquery after IN, EXISTS, ANY, ALL or SOME is a set of rows, not a value.
    for (std::size_t b = 0; b < boundaries.size(); ++b) {
        const Item &word = *boundaries[b];
        if (!isWord(word, "IN") && !isWord(word, "EXISTS") && !isWord(word, "ANY") && !isWord(word, "ALL") &&
            !isWord(word, "SOME"))
            continue;
        const std::size_t s = nextSignificant(runs[b + 1], 0);
        if (s < runs[b + 1].size() && isSubquery(runs[b + 1][s])) notScalar_.insert(&runs[b + 1][s]);
    }
    checkConditionCalls(runs, boundaries);
    if (boundaries.empty()) {
        additiveRun(items, out);
        return;
    }
    checkCharComparisons(runs, boundaries);
    std::vector<Conversion> conversions = comparisonConversions(runs, boundaries);
    inConversions(runs, boundaries, conversions);
    const std::vector<std::size_t> padTo = blankPadding(runs, boundaries);
    padComparedLiterals(runs, boundaries);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (quantifiedAt(runs, boundaries, r)) {
            quantifiedComparison(runs, boundaries, r, out);
            r += 2;
            if (r < boundaries.size()) emitToken(*boundaries[r], out);
            continue;
        }
        if (!padTo.empty() && padTo[r]) paddedLiteral(runs[r], padTo[r], out);
        else convertedRun(runs[r], conversions[r], out);
        if (r < boundaries.size()) emitToken(*boundaries[r], out);
    }
}

void StatementTranslator::additiveRun(Items all, std::string &out) {
    std::vector<Items> parts = splitTopLevel(all, "||");
    if (parts.size() == 1) {
        typedArithmetic(all, out);
        return;
    }
    // Blanks and comments around the chain stay outside the call.
    const Items items = trimmed(all);
    const std::size_t leading = static_cast<std::size_t>(items.data() - all.data());
    for (std::size_t k = 0; k < leading; ++k) emitToken(all[k], out);
    parts = splitTopLevel(items, "||");
    // Oracle gives "||" the precedence of "+" and "-" and SQLite does not;
    // rather than guess the grouping of a mixed chain, refuse it.
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Items part = trimmed(parts[p]);
        if (part.empty()) {
            std::size_t bar = 0;
            while (!isSymbol(items[bar], "||")) ++bar;
            fail(items[bar], "\"||\" sem operando");
        }
        bool previousIsOperand = false;
        for (const Item &item : part) {
            if (isTriviaItem(item)) continue;
            const bool isOperator = item.kind == Item::Kind::Token && tokens_[item.first].kind == TokenKind::Symbol &&
                                    text(item) != ".";
            if ((isSymbol(item, "+") || isSymbol(item, "-")) && previousIsOperand)
                fail(item, "\"+\" ou \"-\" junto de \"||\" sem parênteses");
            previousIsOperand = !isOperator;
        }
    }
    // Oracle treats NULL as empty text in a concatenation, and an empty
    // result as NULL: ORA_CONCAT does both.
    out += "ORA_CONCAT(";
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p) out += ", ";
        concatenationPart(parts[p], out);
    }
    out += ")";
    for (std::size_t k = leading + items.size(); k < all.size(); ++k) emitToken(all[k], out);
}

void StatementTranslator::operand(Items items, std::string &out) {
    if (decimal_) {
        const std::vector<std::size_t> ops = multiplicativeOperators(items);
        if (!ops.empty()) return decimalProduct(items, ops, out);
    }
    std::size_t i = 0;
    while (i < items.size()) {
        const Item &item = items[i];
        if (item.kind == Item::Kind::Paren) {
            if (isJoinMark(item)) fail(item, "marca de junção externa (+) que não segue uma coluna");
            const Descent descent(*this, item);
            if (const auto set = listConversions_.find(&item); set != listConversions_.end()) {
                const std::vector<Conversion> elementConversions = set->second;
                convertedSet(item, elementConversions, out);
                ++i;
                continue;
            }
            if (isSubquery(item) && !tableSources_ && !notScalar_.count(&item) && !singleRowByShape(item)) {
                // One row or ORA-01427, as Oracle reads a scalar subquery.
                const std::string name = "SRV_Q" + std::to_string(++scalarSubqueries_);
                out += "(WITH " + name + "(SRV_X) AS (";
                {
                    const FlagScope sources(tableSources_, false);
                    query(item.children, out);
                }
                out += ") SELECT ORA_SINGLE_ROW(SRV_X) FROM " + name + ")";
                ++i;
                continue;
            }
            out += '(';
            if (isSubquery(item)) {
                const FlagScope fromSource(fromSource_, tableSources_);
                const FlagScope sources(tableSources_, false);
                query(item.children, out);
            } else {
                expression(item.children, out);
            }
            out += ')';
            ++i;
        } else if (item.kind == Item::Kind::Case) {
            const Descent descent(*this, item);
            const FlagScope conditional(sequenceConditional_, true);
            checkCaseBranches(item);
            padCaseValues(item);
            out += "CASE";
            expression(item.children, out);
            out += "END";
            ++i;
        } else if ((isWord(item, "DATE") || isWord(item, "TIMESTAMP") || isWord(item, "INTERVAL")) &&
                   nextSignificant(items, i + 1) < items.size() &&
                   items[nextSignificant(items, i + 1)].kind == Item::Kind::Token &&
                   tokens_[items[nextSignificant(items, i + 1)].first].kind == TokenKind::String) {
            if (isWord(item, "INTERVAL"))
                fail(item, "literal INTERVAL fora de data + INTERVAL, data - INTERVAL ou EXTRACT não suportado");
            const std::size_t literal = nextSignificant(items, i + 1);
            out += dateLiteral(item, items[literal]);
            i = literal + 1;
        } else if (isName(item)) {
            i = nameOrCall(items, i, out);
        } else if (isSymbol(item, "/")) {
            // Exact division that fails on a zero divisor, as Oracle's does.
            out += "* 1.0 / ORA_DIVISOR(";
            i = unaryOperand(items, i + 1, out);
            out += ')';
        } else {
            emitToken(item, out);
            ++i;
        }
    }
}

std::size_t StatementTranslator::unaryOperand(Items items, std::size_t start, std::string &out) {
    // Signs, then one primary: literal, parameter, name, call, bracket or CASE.
    std::size_t j = nextSignificant(items, start);
    while (j < items.size() && (isSymbol(items[j], "-") || isSymbol(items[j], "+"))) j = nextSignificant(items, j + 1);
    if (j >= items.size()) fail(items[start - 1], "operador sem o operando à direita");
    std::size_t end = j + 1;
    const Item &primary = items[j];
    if (isName(primary)) {
        std::vector<std::uint32_t> parts;
        end = chainAt(items, j, parts);
        const std::size_t n = nextSignificant(items, end);
        if (n < items.size() && items[n].kind == Item::Kind::Paren && !isJoinMark(items[n])) end = n + 1;
    } else if (primary.kind == Item::Kind::Token) {
        const TokenKind k = tokens_[primary.first].kind;
        if (k != TokenKind::Number && k != TokenKind::String && k != TokenKind::Parameter)
            fail(primary, "operando não suportado");
    }
    operand(items.subspan(start, end - start), out);
    return end;
}

std::size_t StatementTranslator::nameOrCall(Items items, std::size_t i, std::string &out) {
    const Item &first = items[i];
    if (isWord(first, "NULL") || isWord(first, "SELECT")) {
        emitToken(first, out);
        return i + 1;
    }
    if (grouping_)
        if (const std::size_t end = groupedOperand(items, i, out)) return end;
    std::vector<std::uint32_t> parts;
    std::size_t next = chainAt(items, i, parts);
    if (parts.size() == 1 && hierarchicalName(items, i, out, next)) return next;
    // "x.*"
    if (next + 1 < items.size() && isSymbol(items[next], ".") && isSymbol(items[next + 1], "*")) {
        identifierChain(parts, out);
        out += ".*";
        return next + 2;
    }
    const std::size_t n = nextSignificant(items, next);
    if (n < items.size() && items[n].kind == Item::Kind::Paren) {
        if (isJoinMark(items[n])) {
            if (!marksAllowed_) fail(items[n], "marca de junção externa (+) num lugar onde ela não cabe");
            identifierChain(parts, out);
            return n + 1;
        }
        if (const std::size_t end = orderedAggregate(items, i, n, parts.size() == 1, out)) return end;
        // An analytic call: f(...) OVER (...).
        const std::size_t over = nextSignificant(items, n + 1);
        const std::size_t window = over < items.size() && isWord(items[over], "OVER") ? nextSignificant(items, over + 1) : items.size();
        const bool analytic = window < items.size() && items[window].kind == Item::Kind::Paren;
        if (!analytic && parts.size() == 1 && isAnalyticOnly(toUpper(text(parts[0]))))
            throw db::DbError::server(30484, "missing window specification for this function");
        functionCall(parts, items[n], out);
        if (!analytic) return n + 1;
        out += ' ';
        windowClause(items[window], out);
        return window + 1;
    }
    if (mergeNewValue(parts, out)) return next;
    identifierChain(parts, out);
    return next;
}

void StatementTranslator::identifierChain(const std::vector<std::uint32_t> &parts, std::string &out) {
    if (isSequenceReference(parts)) {
        sequenceReference(parts, out);
        return;
    }
    const bool schemaFirst =
        parts.size() >= 2 && tokens_[parts[0]].kind == TokenKind::Word && catalog_.isSchema(toUpper(text(parts[0])));
    if (schemaFirst) {
        const std::string name = upperName(parts);
        if (const FunctionDef *def = catalog_.function(name)) {
            serverFunction(*def, name, {}, out);
            return;
        }
        if (parts.size() > 3) failToken(parts[0], "nome com mais de três partes");
        const std::string schema = toUpper(text(parts[0]));
        // A quoted table name is taken as written, letter case included.
        std::string table(text(parts[1]));
        if (tokens_[parts[1]].kind == TokenKind::QuotedIdentifier) table = table.substr(1, table.size() - 2);
        else table = toUpper(table);
        std::string physical = catalog_.physicalTable(schema, table);
        // An unknown table, or one the server keeps to itself, gets a name
        // no table has ("no such table"), which the driver reports as ORA-00942.
        if (physical.empty()) physical = "\"" + schema + "." + table + "\"";
        out += physical;
        if (parts.size() == 3) {
            out += '.';
            const std::string_view column = text(parts[2]);
            if (tokens_[parts[2]].kind == TokenKind::QuotedIdentifier) appendQuotedName(out, column);
            else appendUpper(out, column);
        }
        return;
    }
    if (parts.size() == 1 && tokens_[parts[0]].kind == TokenKind::Word) {
        const std::string_view word = text(parts[0]);
        // SYSTIMESTAMP is the server clock too, at the DATE's whole seconds.
        if (equalsUpper(word, "SYSDATE") || equalsUpper(word, "SYSTIMESTAMP")) {
            if (const FunctionDef *def = catalog_.function("SYSDATE"))
                serverFunction(*def, "SYSDATE", {}, out);
            else
                out += "ORA_SYSDATE()";
            return;
        }
        if (equalsUpper(word, "ROWNUM")) {
            // Numbered before ORDER BY sorts, as Oracle numbers them.
            if (rownumRefused_)
                failToken(parts[0], "ROWNUM no WHERE só é suportado como ROWNUM <= n, < n, = n, > n ou >= n, ligado por AND");
            out += "ROW_NUMBER() OVER ()";
            return;
        }
        // USER and UID: the session's user, as the server knows it.
        if (equalsUpper(word, "USER") || equalsUpper(word, "UID")) {
            const std::string name = toUpper(word);
            const FunctionDef *def = catalog_.function(name);
            if (!def) failToken(parts[0], "pseudocoluna não suportada");
            serverFunction(*def, name, {}, out);
            return;
        }
        if (equalsUpper(word, "LEVEL") || equalsUpper(word, "PRIOR"))
            failToken(parts[0], "pseudocoluna não suportada");
    }
    // The physical names (SCHEMA__TABLE) and the engine's own tables are not
    // names of the server: written out they name nothing, as on Oracle.
    {
        std::string first(text(parts[0]));
        if (tokens_[parts[0]].kind == TokenKind::QuotedIdentifier) first = first.substr(1, first.size() - 2);
        first = toUpper(first);
        const std::size_t cut = first.find("__");
        if ((cut != std::string::npos && catalog_.isSchema(first.substr(0, cut))) || first.starts_with("SQLITE_")) {
            out += "\"" + (cut != std::string::npos && !first.starts_with("SQLITE_") ? first.substr(0, cut) + "." + first.substr(cut + 2) : "." + first) + "\"";
            for (std::size_t k = 1; k < parts.size(); ++k) {
                out += '.';
                appendUpper(out, text(parts[k]));
            }
            return;
        }
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '.';
        const std::string_view part = text(parts[k]);
        if (tokens_[parts[k]].kind == TokenKind::QuotedIdentifier) appendQuotedName(out, part);
        else appendUpper(out, part);
    }
}

void StatementTranslator::functionCall(const std::vector<std::uint32_t> &parts, const Item &args, std::string &out) {
    const Descent descent(*this, args);
    const bool schemaFirst =
        parts.size() >= 2 && tokens_[parts[0]].kind == TokenKind::Word && catalog_.isSchema(toUpper(text(parts[0])));
    if (schemaFirst) {
        const std::string name = upperName(parts);
        const FunctionDef *def = catalog_.function(name);
        if (!def) {
            // Named part by part, as Oracle names it: "NORVA"."PKG_NORVA"."F".
            std::string quoted = "\"";
            for (char c : name) quoted += c == '.' ? std::string("\".\"") : std::string(1, c);
            throw db::DbError::server(904, quoted + "\": invalid identifier");
        }
        serverFunction(*def, name, translatedArguments(args), out);
        return;
    }
    if (parts.size() != 1 || tokens_[parts[0]].kind != TokenKind::Word)
        failToken(parts[0], "chamada de uma função que não é função do servidor");
    const std::string upper = toUpper(text(parts[0]));
    // Arguments these evaluate only for some rows.
    const bool conditional = upper == "DECODE" || upper == "NVL" || upper == "NVL2" || upper == "COALESCE" ||
                             upper == "NULLIF";
    const FlagScope scope(sequenceConditional_, sequenceConditional_ || conditional);
    builtinFunction(upper, Item{Item::Kind::Token, parts[0], parts[0], {}}, args, out);
}

void StatementTranslator::serverFunction(const FunctionDef &def, const std::string &name,
                                         const std::vector<std::string> &args, std::string &out) {
    const int count = static_cast<int>(args.size());
    if (count < def.minArgs || count > def.maxArgs) {
        const std::size_t dot = name.rfind('.');
        throw db::DbError::server(
            6553, "PLS-306: wrong number or types of arguments in call to '" +
                      (dot == std::string::npos ? name : name.substr(dot + 1)) + "'");
    }
    if (name.find('.') != std::string::npos) ++serverCalls_;
    out += '(';
    const std::string &t = def.sqlTemplate;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k] == '$' && k + 1 < t.size() && t[k + 1] >= '1' && t[k + 1] <= '9') {
            const auto n = static_cast<std::size_t>(t[k + 1] - '1');
            if (n < args.size()) {
                out += '(';
                out += args[n];
                out += ')';
            } else {
                out += "NULL";
            }
            ++k;
        } else {
            out += t[k];
        }
    }
    out += ')';
}

std::vector<std::string> StatementTranslator::translatedArguments(const Item &paren) {
    std::vector<std::string> args;
    const Items inner(paren.children);
    if (trimmed(inner).empty()) return args;
    for (Items arg : splitTopLevel(inner, ",")) {
        if (trimmed(arg).empty()) fail(paren, "argumento de função vazio");
        refuseConditionAsValue(arg);
        std::string text;
        expression(arg, text);
        args.push_back(std::move(text));
    }
    return args;
}

void StatementTranslator::emitToken(const Item &item, std::string &out) {
    if (item.kind != Item::Kind::Token) {
        operand(Items(&item, 1), out);
        return;
    }
    const Token &t = tokens_[item.first];
    const std::string_view s = text(item);
    switch (t.kind) {
        case TokenKind::LineComment: {
            // As a block comment, so no later rewrite can pull code into it.
            out += "/*";
            std::string_view body = s.substr(2);
            for (std::size_t k = 0; k < body.size(); ++k) {
                out += body[k];
                if (body[k] == '*' && k + 1 < body.size() && body[k + 1] == '/') out += ' ';
            }
            if (!body.empty() && body.back() == '*') out += ' ';
            out += " */";
            break;
        }
        case TokenKind::String:
            // Oracle's empty text is NULL.
            if (paddedLiteralToken(item, out)) break;
            if (s == "''") out += "NULL";
            else if (s.front() != '\'') appendQuotedLiteral(out, s);
            else out += s;
            break;
        case TokenKind::Number:
            // Beyond NUMBER's range Oracle refuses the literal; SQLite would
            // read it as infinity.
            if (std::size_t used = 0; !withinNumberRange(text::parseNumberPrefix(s, used)))
                throw db::DbError::server(1426, "numeric overflow");
            if (const std::string carried = carriedLiteral(s); !carried.empty()) out += carried;
            else fail(item, literalNotCarried(s));
            break;
        case TokenKind::Parameter:
            out += '?';
            out += std::to_string(parameterNumber(s.substr(1)));
            break;
        case TokenKind::Word:
            appendUpper(out, s);
            break;
        case TokenKind::QuotedIdentifier:
            appendQuotedName(out, s);
            break;
        case TokenKind::Symbol:
            if (s == "^=") out += "<>";
            else if (s == ";" || s == ":=" || s == "=>") fail(item, "símbolo inesperado");
            else out += s;
            break;
        default:
            out += s;
            break;
    }
}

}  // namespace conferencia::oracle
