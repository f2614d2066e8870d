// CAST(x AS type) for NUMBER, NUMBER(p[, s]), INTEGER / INT, VARCHAR2(n [BYTE
// | CHAR]), CHAR(n [BYTE | CHAR]) and DATE, and NVL's conversion of its
// second argument to the first's type. Other target types are refused by name.

#include <algorithm>
#include <limits>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"
#include "platform/text/number_text.h"

namespace conferencia::oracle {
namespace {

bool typed(ValueType t) { return t == ValueType::Number || t == ValueType::Text || t == ValueType::Date; }

std::string wrapped(std::string_view function, const std::string &value) {
    return std::string(function) + "(" + value + ")";
}

constexpr int kNone = std::numeric_limits<int>::min();

// What CAST converts to, as its type's words say.
struct CastTarget {
    ValueType type = ValueType::Unknown;
    int precision = kNone;  // NUMBER(p ...)
    int scale = kNone;      // NUMBER(p, s), 0 for INTEGER
    int length = 0;      // VARCHAR2(n), CHAR(n)
    bool characters = false;
    bool pad = false;    // CHAR
};

}  // namespace

namespace {

// The position of CAST's "AS" among its arguments' items; npos for none.
std::size_t asPosition(const StatementTranslator &t, Items inner) {
    for (std::size_t i = 0; i < inner.size(); ++i)
        if (t.isWord(inner[i], "AS")) return i;
    return Items::extent;
}

// The target of CAST; `strict` fails on what is not translated, otherwise
// such a target has type Unknown.
CastTarget castTarget(const StatementTranslator &t, const std::vector<Token> &tokens, const Item &args, bool strict) {
    CastTarget target;
    const Items inner(args.children);
    const std::size_t as = asPosition(t, inner);
    auto refuse = [&](const Item &at, std::string_view what) {
        if (strict) t.fail(at, what);
    };
    if (as == Items::extent) {
        refuse(args, "CAST sem \"AS tipo\"");
        return target;
    }
    const Items type = t.trimmed(inner.subspan(as + 1));
    if (type.empty() || type[0].kind != Item::Kind::Token || tokens[type[0].first].kind != TokenKind::Word) {
        refuse(inner[as], "CAST sem o tipo depois de AS");
        return target;
    }
    const std::string name = toUpper(t.text(type[0]));
    const std::size_t p = t.nextSignificant(type, 1);
    const Item *paren = p < type.size() && type[p].kind == Item::Kind::Paren ? &type[p] : nullptr;
    const std::size_t rest = paren ? t.nextSignificant(type, p + 1) : p;
    const bool number = name == "NUMBER";
    const bool integer = name == "INTEGER" || name == "INT";
    const bool varchar = name == "VARCHAR2" || name == "VARCHAR";
    const bool character = name == "CHAR";
    if ((!number && !integer && !varchar && !character && name != "DATE") || rest < type.size() ||
        (paren && (integer || name == "DATE"))) {
        refuse(type[0], "CAST para o tipo " + name + " não suportado");
        return target;
    }
    // The numbers in brackets: "p", "p, s", "*, s", "n", "n BYTE", "n CHAR".
    std::vector<std::string> words;
    if (paren)
        for (const Item &child : paren->children)
            if (!t.isTriviaItem(child)) words.emplace_back(t.text(child));
    auto integerAt = [&](std::size_t k, int &value) {
        std::string digits = k < words.size() ? words[k] : std::string();
        if (digits == "-" && k + 1 < words.size()) digits += words[k + 1];
        const std::optional<double> n = digits.empty() ? std::nullopt : text::parseNumber(digits);
        if (!n || *n != static_cast<double>(static_cast<long long>(*n)) || *n > 1e6 || *n < -1e6) return false;
        value = static_cast<int>(*n);
        return true;
    };
    if (number) {
        target.type = ValueType::Number;
        if (!paren) return target;
        const std::size_t comma = std::find(words.begin(), words.end(), std::string(",")) - words.begin();
        bool ok = comma == words.size() ? words.size() == 1 : comma == 1 && words.size() >= 3 && words.size() <= 4;
        if (ok && words[0] != "*") ok = integerAt(0, target.precision);
        if (ok && words[0] == "*" && comma == words.size()) ok = false;
        if (ok && comma < words.size()) ok = integerAt(comma + 1, target.scale);
        if (!ok) {
            refuse(*paren, "precisão de NUMBER não suportada em CAST");
            target.type = ValueType::Unknown;
            return target;
        }
        if (strict && target.precision != kNone && (target.precision < 1 || target.precision > 38))
            throw db::DbError::server(1727, "numeric precision specifier is out of range (1 to 38)");
        if (strict && target.scale != kNone && (target.scale < -84 || target.scale > 127))
            throw db::DbError::server(1728, "numeric scale specifier is out of range (-84 to 127)");
        return target;
    }
    if (integer) {
        target.type = ValueType::Number;
        target.scale = 0;
        return target;
    }
    if (name == "DATE") {
        target.type = ValueType::Date;
        return target;
    }
    target.type = ValueType::Text;
    target.pad = character;
    if (!paren) {
        // CHAR alone is CHAR(1); VARCHAR2 needs its length.
        if (varchar) {
            if (strict) throw db::DbError::server(906, "missing left parenthesis");
            target.type = ValueType::Unknown;
        }
        target.length = 1;
        return target;
    }
    bool ok = !words.empty() && words.size() <= 2 && words[0] != "-" && integerAt(0, target.length);
    if (ok && words.size() == 2) {
        const std::string semantics = toUpper(words[1]);
        ok = semantics == "BYTE" || semantics == "CHAR";
        target.characters = semantics == "CHAR";
    }
    if (!ok) {
        refuse(*paren, "tamanho de " + name + " não suportado em CAST");
        target.type = ValueType::Unknown;
        return target;
    }
    if (strict && target.length == 0) throw db::DbError::server(1723, "zero-length columns are not allowed");
    if (strict && target.length > (character ? 2000 : 4000))
        throw db::DbError::server(910, "specified length too long for its datatype");
    return target;
}

}  // namespace

ValueType StatementTranslator::castType(const Item &args) const { return castTarget(*this, tokens_, args, false).type; }

void StatementTranslator::castFunction(const Item &args, std::string &out) {
    const CastTarget target = castTarget(*this, tokens_, args, true);
    const Items inner(args.children);
    const Items operand = trimmed(inner.subspan(0, asPosition(*this, inner)));
    if (operand.empty()) fail(args, "CAST sem o valor antes de AS");
    if (isWord(operand[0], "MULTISET")) fail(operand[0], "CAST de MULTISET não suportado");
    const ValueType from = typeOfExpression(operand);
    std::string value;
    expression(operand, value);
    switch (target.type) {
        case ValueType::Number: {
            // Table "Casting Built-In Data Types": no DATE to NUMBER.
            if (from == ValueType::Date) inconsistentTypes(ValueType::Number, ValueType::Date);
            if (from == ValueType::Text) value = wrapped("ORA_TO_NUMBER", value);
            if (target.precision == kNone && target.scale == kNone && from != ValueType::Unknown) {
                out += wrapped("", value);
                return;
            }
            out += "ORA_CAST_NUMBER(" + value + ", " +
                   (target.precision == kNone ? std::string("NULL") : std::to_string(target.precision)) + ", " +
                   (target.scale == kNone ? std::string("NULL") : std::to_string(target.scale)) + ")";
            return;
        }
        case ValueType::Text:
            if (from == ValueType::Number) value = wrapped("ORA_TO_CHAR", value);
            // A value typed at run time in the stored form of a date is a date, as ORA_PLUS takes it.
            else if (from == ValueType::Date || from == ValueType::Unknown) value = wrapped("ORA_DATE_TEXT", value);
            out += "ORA_CAST_TEXT(" + value + ", " + std::to_string(target.length) + ", " +
                   (target.characters ? "1" : "0") + ", " + (target.pad ? "1" : "0") + ")";
            return;
        case ValueType::Date:
            if (from == ValueType::Number) inconsistentTypes(ValueType::Date, ValueType::Number);
            out += from == ValueType::Text      ? wrapped("ORA_TO_DATE", value)
                   : from == ValueType::Unknown ? wrapped("ORA_CAST_DATE", value)
                                                : wrapped("", value);
            return;
        default:
            fail(args, "CAST não suportado");
    }
}

bool StatementTranslator::nvlConversion(const Item &args, std::string &out) {
    // "NVL": a character expr1 takes expr2 as character data; a numeric
    // expr1 converts expr2 to a number; a DATE expr1 reads expr2 as a date
    // (in the session's date format). Both arguments are evaluated, so a
    // conversion that fails fails whether expr1 is NULL or not.
    const std::vector<Items> argItems = splitTopLevel(args.children, ",");
    if (argItems.size() != 2) return false;
    const ValueType first = typeOfExpression(argItems[0]);
    const ValueType second = typeOfExpression(argItems[1]);
    if (!typed(first) || !typed(second) || first == second) return false;
    std::vector<std::string> values = translatedArguments(args);
    std::string &v = values[1];
    if (first == ValueType::Text) v = wrapped(second == ValueType::Number ? "ORA_TO_CHAR" : "ORA_DATE_TEXT", v);
    else if (second != ValueType::Text) inconsistentTypes(first, second);
    else v = wrapped(first == ValueType::Number ? "ORA_TO_NUMBER" : "ORA_TO_DATE", v);
    out += "ORA_NVL(" + values[0] + ", " + v + ")";
    return true;
}

void StatementTranslator::checkCharComparisons(const std::vector<Items> &runs,
                                               const std::vector<const Item *> &boundaries) const {
    // A CHAR value compares blank-padded with a literal or another CHAR
    // ("Blank-Padded and Nonpadded Comparison Semantics"), unlike the text
    // SQLite compares: refused rather than answered otherwise.
    auto charCast = [&](Items run) {
        const Items t = trimmed(run);
        if (t.empty() || !isWord(t[0], "CAST")) return false;
        const std::size_t p = nextSignificant(t, 1);
        if (p >= t.size() || t[p].kind != Item::Kind::Paren || nextSignificant(t, p + 1) < t.size()) return false;
        return castTarget(*this, tokens_, t[p], false).pad;
    };
    auto literal = [&](Items run) {
        const Items t = trimmed(run);
        return t.size() == 1 && t[0].kind == Item::Kind::Token && tokens_[t[0].first].kind == TokenKind::String;
    };
    static constexpr std::string_view kComparisons[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    for (std::size_t b = 0; b + 1 < runs.size(); ++b) {
        // "x [NOT] IN (...)" and "x BETWEEN a AND b" compare x with literals too.
        if (isWord(*boundaries[b], "IN") || isWord(*boundaries[b], "BETWEEN")) {
            const std::size_t left = b > 0 && isWord(*boundaries[b - 1], "NOT") && trimmed(runs[b]).empty() ? b - 1 : b;
            if (charCast(runs[left]))
                fail(*boundaries[b], "CAST(... AS CHAR) com IN ou BETWEEN não suportado");
            continue;
        }
        bool comparison = false;
        for (std::string_view s : kComparisons) comparison = comparison || isSymbol(*boundaries[b], s);
        if (!comparison) continue;
        const bool left = charCast(runs[b]);
        const bool right = charCast(runs[b + 1]);
        if ((left && (right || literal(runs[b + 1]))) || (right && literal(runs[b])))
            fail(*boundaries[b], "comparação de CAST(... AS CHAR) com um literal ou outro CHAR não suportada");
    }
}

}  // namespace conferencia::oracle
