// Oracle's own functions, each mapped to SQLite's equivalent or to one of the
// ORA_ functions of oracle_functions.h.

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

struct Mapping {
    std::string_view oracle;
    std::string_view sqlite;
    int minArgs;
    int maxArgs;
    bool emptyIsNull;  // wrap in NULLIF(..., ''): Oracle has no empty text
    // What each argument is, by place: 'T' text (a date is first written in
    // the session's date format, as Oracle converts it), 'N' number (a date
    // is ORA-00932), '*' any; an argument past the end takes the last letter.
    std::string_view arguments = "*";
};

// Functions whose arguments translate one by one and keep their order.
constexpr Mapping kMappings[] = {
    {"NVL", "COALESCE", 2, 2, false},      {"COALESCE", "COALESCE", 2, 99, false},
    {"NULLIF", "NULLIF", 2, 2, false},     {"ROUND", "ORA_ROUND", 1, 2, false},
    {"TRUNC", "ORA_TRUNC", 1, 2, false},   {"TO_CHAR", "ORA_TO_CHAR", 1, 2, false},
    {"TO_DATE", "ORA_TO_DATE", 1, 2, false}, {"TO_NUMBER", "ORA_TO_NUMBER", 1, 1, false},
    {"SUBSTR", "ORA_SUBSTR", 2, 3, false, "TN"}, {"UPPER", "ORA_UPPER", 1, 1, false, "T"},
    {"LOWER", "ORA_LOWER", 1, 1, false, "T"}, {"LENGTH", "ORA_LENGTH", 1, 1, false, "T"},
    {"ABS", "ABS", 1, 1, false, "N"},      {"MOD", "ORA_MOD", 2, 2, false, "N"},
    {"SIGN", "ORA_SIGN", 1, 1, false, "N"}, {"TRIM", "TRIM", 1, 1, true, "T"},
    {"LTRIM", "LTRIM", 1, 2, true, "T"},   {"RTRIM", "RTRIM", 1, 2, true, "T"},
    {"GREATEST", "MAX", 2, 99, false},     {"LEAST", "MIN", 2, 99, false},
    // Character and arithmetic functions of text_functions.h.
    {"INITCAP", "ORA_INITCAP", 1, 1, false, "T"}, {"INSTR", "ORA_INSTR", 2, 4, false, "TTN"},
    {"LPAD", "ORA_LPAD", 2, 3, false, "TNT"}, {"RPAD", "ORA_RPAD", 2, 3, false, "TNT"},
    {"REPLACE", "ORA_REPLACE", 2, 3, false, "T"}, {"TRANSLATE", "ORA_TRANSLATE", 3, 3, false, "T"},
    {"CHR", "ORA_CHR", 1, 1, false, "N"},  {"ASCII", "ORA_ASCII", 1, 1, false, "T"},
    {"REMAINDER", "ORA_REMAINDER", 2, 2, false, "N"}, {"CEIL", "ORA_CEIL", 1, 1, false, "N"},
    {"FLOOR", "ORA_FLOOR", 1, 1, false, "N"}, {"POWER", "ORA_POWER", 2, 2, false, "N"},
    {"SQRT", "ORA_SQRT", 1, 1, false, "N"},
    // Analytic functions; the translation of the call adds their OVER clause.
    {"ROW_NUMBER", "ROW_NUMBER", 0, 0, false}, {"RANK", "RANK", 0, 0, false},
    {"DENSE_RANK", "DENSE_RANK", 0, 0, false}, {"PERCENT_RANK", "PERCENT_RANK", 0, 0, false},
    {"CUME_DIST", "CUME_DIST", 0, 0, false}, {"NTILE", "NTILE", 1, 1, false},
    {"LAG", "LAG", 1, 3, false},           {"LEAD", "LEAD", 1, 3, false},
    {"FIRST_VALUE", "FIRST_VALUE", 1, 1, false}, {"LAST_VALUE", "LAST_VALUE", 1, 1, false},
};

char argumentKind(const Mapping &m, std::size_t k) {
    return k < m.arguments.size() ? m.arguments[k] : m.arguments.back();
}

// Aggregates keep their argument text as written (COUNT(*), COUNT(DISTINCT x)).
constexpr std::string_view kAggregates[] = {"COUNT", "SUM", "MAX", "MIN", "AVG"};

}  // namespace

void StatementTranslator::builtinFunction(std::string_view upperName, const Item &nameItem, const Item &args,
                                          std::string &out) {
    if (typedFunction(upperName, args, out)) return;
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

    if (upperName == "DECODE") {
        checkCount(3, 255);
        decode(args, values, out);
        return;
    }
    if (upperName == "NVL2") {
        checkCount(3, 3);
        out += "(CASE WHEN (" + values[0] + ") IS NOT NULL THEN (" + values[1] + ") ELSE (" + values[2] + ") END)";
        return;
    }
    if ((upperName == "GREATEST" || upperName == "LEAST") && count == 1) {
        out += "(" + values[0] + ")";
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
    for (const Mapping &m : kMappings) {
        if (upperName != m.oracle) continue;
        checkCount(m.minArgs, m.maxArgs);
        if (m.emptyIsNull || m.arguments != "*") {
            const std::vector<Items> argItems = splitTopLevel(args.children, ",");
            for (std::size_t k = 0; k < values.size() && k < argItems.size(); ++k) {
                const ValueType t = typeOfExpression(argItems[k]);
                const char kind = argumentKind(m, k);
                if (t == ValueType::Date && kind == 'T') values[k] = "ORA_DATE_TEXT(" + values[k] + ")";
                else if (t == ValueType::Date && kind == 'N')
                    throw db::DbError::server(932, "inconsistent datatypes: expected NUMBER got DATE");
                // Text functions SQLite runs itself: a number argument is first
                // written as TO_CHAR writes it, in the session's decimal character.
                else if (t == ValueType::Number && m.emptyIsNull) values[k] = "ORA_TO_CHAR(" + values[k] + ")";
            }
        }
        if (m.emptyIsNull) out += "NULLIF(";
        out += m.sqlite;
        out += '(';
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (k) out += ", ";
            out += values[k];
        }
        out += ')';
        if (m.emptyIsNull) out += ", '')";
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
