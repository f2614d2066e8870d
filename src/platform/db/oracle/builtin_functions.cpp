// Oracle's own functions, each mapped to SQLite's equivalent or to one of the
// ORA_ functions of oracle_functions.h, as the rows of oracle_function_rows.h
// say.

#include "platform/db/db_error.h"
#include "platform/db/oracle/function_catalog.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

// Aggregates keep their argument text as written (COUNT(*), COUNT(DISTINCT x)).
constexpr std::string_view kAggregates[] = {"COUNT", "SUM", "MAX", "MIN", "AVG"};

}  // namespace

void StatementTranslator::builtinFunction(std::string_view upperName, const Item &nameItem, const Item &args,
                                          std::string &out) {
    checkRegexpLiteral(upperName, args);
    if (typedFunction(upperName, args, out)) return;
    if (upperName == "CAST") return castFunction(args, out);
    if (upperName == "NVL" && nvlConversion(args, out)) return;
    for (std::string_view aggregate : kAggregates) {
        if (upperName != aggregate) continue;
        // SUM and AVG add in decimal (decimal_arithmetic.h).
        if (decimal_ && (upperName == "SUM" || upperName == "AVG")) out += "ORA_";
        out += upperName;
        out += '(';
        expression(args.children, out);
        out += ')';
        return;
    }

    for (const Item &child : args.children) {
        if (upperName == "TRIM" && (isWord(child, "FROM") || isWord(child, "LEADING") || isWord(child, "TRAILING") ||
                                    isWord(child, "BOTH")))
            return trimFunction(args, out);
        if (isWord(child, "FROM") || isWord(child, "LEADING") || isWord(child, "TRAILING") || isWord(child, "BOTH"))
            fail(child, "forma de chamada de função não suportada");
    }

    std::vector<std::string> values = translatedArguments(args);
    const int count = static_cast<int>(values.size());
    auto checkCount = [&](int min, int max) {
        if (count < min || count > max) throw db::DbError::server(909, "invalid number of arguments");
    };

    const OracleFunction *m = oracleFunction(upperName);
    if (upperName == "NVL2") {
        checkCount(m->minArgs, m->maxArgs);
        out += "(CASE WHEN (" + values[0] + ") IS NOT NULL THEN (" + values[1] + ") ELSE (" + values[2] + ") END)";
        return;
    }
    if (upperName == "COALESCE" || upperName == "NULLIF") {
        // Oracle converts nothing here: the arguments are of one type
        // (NVL, in contrast, converts to its first argument's).
        ValueType first = ValueType::Null;
        for (Items a : splitTopLevel(args.children, ",")) {
            const ValueType t = typeOfExpression(a);
            if (t != ValueType::Number && t != ValueType::Text && t != ValueType::Date) continue;
            if (first == ValueType::Null) first = t;
            else if (t != first) inconsistentTypes(first, t);
        }
    }
    if (m && !m->translated && !m->sql.empty()) {
        checkCount(m->minArgs, m->maxArgs);
        if (m->emptyIsNull || m->arguments != "*") {
            const std::vector<Items> argItems = splitTopLevel(args.children, ",");
            for (std::size_t k = 0; k < values.size() && k < argItems.size(); ++k) {
                const ValueType t = typeOfExpression(argItems[k]);
                const char kind = m->argumentKind(k);
                if (t == ValueType::Date && kind == 'T') values[k] = "ORA_DATE_TEXT(" + values[k] + ")";
                else if (t == ValueType::Date && kind == 'N')
                    throw db::DbError::server(932, "inconsistent datatypes: expected NUMBER got DATE");
                // Text functions SQLite runs itself: a number argument is first
                // written as TO_CHAR writes it, in the session's decimal character.
                else if (t == ValueType::Number && m->emptyIsNull) values[k] = "ORA_TO_CHAR(" + values[k] + ")";
            }
        }
        if (m->emptyIsNull) out += "NULLIF(";
        out += m->sql;
        out += '(';
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (k) out += ", ";
            out += values[k];
        }
        out += ')';
        if (m->emptyIsNull) out += ", '')";
        return;
    }
    // JOIN ... USING (col) reaches here looking like a call.
    if (upperName == "USING") fail(nameItem, "junção com USING não suportada (use ON)");
    fail(nameItem, "função não suportada");
}

void StatementTranslator::decode(const Item &args, const std::vector<std::string> &values, std::string &out) {
    // DECODE compares with NULL matching NULL. A column (an identifier chain,
    // at most three names of at most 128 bytes) is repeated in "x IS search"
    // tests, which keeps the column's type affinity in the comparison as
    // before. Anything else is evaluated once, as the subject of a CASE, with
    // NULL standing in as an empty blob on both sides: no value of the
    // dialect is a blob, so it matches only NULL. The translation so grows
    // linearly with nested DECODEs.
    const Items first = trimmed(splitTopLevel(args.children, ",")[0]);
    std::vector<std::uint32_t> parts;
    bool column = !first.empty() && isName(first[0]) && chainAt(first, 0, parts) == first.size() &&
                  parts.size() <= 3 && !isWord(first[0], "NULL") && !isWord(first[0], "SYSDATE");
    // A server function called without brackets looks like a column.
    if (column && parts.size() >= 2 && tokens_[parts[0]].kind == TokenKind::Word &&
        catalog_.isSchema(toUpper(text(parts[0]))) && catalog_.function(upperName(parts)))
        column = false;
    std::size_t k = 1;
    if (column) {
        out += "(CASE";
        for (; k + 1 < values.size(); k += 2)
            out += " WHEN (" + values[0] + ") IS (" + values[k] + ") THEN (" + values[k + 1] + ")";
    } else {
        out += "(CASE COALESCE(" + values[0] + ", X'')";
        for (; k + 1 < values.size(); k += 2)
            out += " WHEN COALESCE(" + values[k] + ", X'') THEN (" + values[k + 1] + ")";
    }
    if (k < values.size()) out += " ELSE (" + values[k] + ")";
    out += " END)";
}

}  // namespace conferencia::oracle
