// INTERVAL literals ("Interval Literals"): INTERVAL 'y-m' YEAR TO MONTH,
// INTERVAL 'd hh:mi:ss' DAY TO SECOND and their shorter forms, with leading
// precisions. An interval stands only beside a date, which it moves (date ±
// interval, interval + date), and in EXTRACT; its value is worked out here,
// so it never becomes a value of the engine. Anywhere else operand() refuses it.

#include <span>
#include <string>
#include <utility>

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

enum class Field { Year, Month, Day, Hour, Minute, Second, None };

Field fieldOf(std::string_view upper) {
    if (upper == "YEAR") return Field::Year;
    if (upper == "MONTH") return Field::Month;
    if (upper == "DAY") return Field::Day;
    if (upper == "HOUR") return Field::Hour;
    if (upper == "MINUTE") return Field::Minute;
    if (upper == "SECOND") return Field::Second;
    return Field::None;
}

[[noreturn]] void invalidInterval() { throw db::DbError::server(1867, "the interval is invalid"); }

// Reads digits at `pos` (at least one, at most nine); the number read.
long long digitsAt(std::string_view s, std::size_t &pos) {
    const std::size_t start = pos;
    long long n = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        if (pos - start >= 9) throw db::DbError::server(1873, "the leading precision of the interval is too small");
        n = n * 10 + (s[pos] - '0');
        ++pos;
    }
    if (pos == start) invalidInterval();
    return n;
}

}  // namespace

std::optional<StatementTranslator::IntervalValue> StatementTranslator::intervalOf(Items term) const {
    const Items t = trimmed(term);
    if (t.empty() || !isWord(t[0], "INTERVAL")) return std::nullopt;
    std::size_t i = nextSignificant(t, 1);
    if (i >= t.size() || t[i].kind != Item::Kind::Token || tokens_[t[i].first].kind != TokenKind::String)
        return std::nullopt;
    const std::string_view quoted = text(t[i]);
    if (quoted.front() != '\'') fail(t[i], "literal INTERVAL com texto entre aspas alternativas não suportado");
    const std::string_view value = quoted.substr(1, quoted.size() - 2);
    // The qualifier: field [(precision [, fraction])] [TO field [(fraction)]].
    auto fieldAt = [&](std::size_t k) {
        return k < t.size() && t[k].kind == Item::Kind::Token && tokens_[t[k].first].kind == TokenKind::Word
                   ? fieldOf(toUpper(text(t[k])))
                   : Field::None;
    };
    i = nextSignificant(t, i + 1);
    const Field leading = fieldAt(i);
    if (leading == Field::None) fail(t[0], "literal INTERVAL sem o campo (YEAR, MONTH, DAY, HOUR, MINUTE, SECOND)");
    int precision = 2;
    i = nextSignificant(t, i + 1);
    if (i < t.size() && t[i].kind == Item::Kind::Paren) {
        std::vector<std::string_view> words;
        for (const Item &child : t[i].children)
            if (!isTriviaItem(child)) words.push_back(text(child));
        if (words.empty() || words[0].size() != 1 || words[0][0] < '0' || words[0][0] > '9') {
            if (!words.empty() && !words[0].empty() && words[0][0] >= '0' && words[0][0] <= '9')
                throw db::DbError::server(30088, "datetime/interval precision is out of range");
            fail(t[i], "precisão de INTERVAL inválida");
        }
        if (words.size() > 1 && (leading != Field::Second || words.size() != 3 || words[1] != ","))
            fail(t[i], "precisão de INTERVAL inválida");
        precision = words[0][0] - '0';
        i = nextSignificant(t, i + 1);
    }
    Field trailing = leading;
    if (i < t.size() && isWord(t[i], "TO")) {
        i = nextSignificant(t, i + 1);
        trailing = fieldAt(i);
        const bool yearMonth = leading == Field::Year && trailing == Field::Month;
        const bool daySecond = leading >= Field::Day && trailing > leading && trailing != Field::None;
        if (!yearMonth && !daySecond) fail(t[i < t.size() ? i : 0], "qualificador de INTERVAL inválido");
        i = nextSignificant(t, i + 1);
        if (trailing == Field::Second && i < t.size() && t[i].kind == Item::Kind::Paren) i = nextSignificant(t, i + 1);
    }
    if (i < t.size()) return std::nullopt;

    // The text: an optional sign, the leading field, then each later field
    // after its separator ("-" before months, " " before hours, ":" after).
    std::size_t pos = 0;
    bool negative = false;
    if (pos < value.size() && (value[pos] == '-' || value[pos] == '+')) negative = value[pos++] == '-';
    long long parts[6] = {0, 0, 0, 0, 0, 0};
    for (int f = static_cast<int>(leading); f <= static_cast<int>(trailing); ++f) {
        if (f != static_cast<int>(leading)) {
            const char separator = f == static_cast<int>(Field::Month)  ? '-'
                                   : f == static_cast<int>(Field::Hour) ? ' '
                                                                        : ':';
            if (pos >= value.size() || value[pos] != separator) invalidInterval();
            ++pos;
        }
        parts[f] = digitsAt(value, pos);
    }
    if (pos < value.size() && value[pos] == '.' && trailing == Field::Second)
        fail(t[0], "literal INTERVAL com frações de segundo não suportado");
    if (pos != value.size()) invalidInterval();
    long long limit = 1;
    for (int k = 0; k < precision; ++k) limit *= 10;
    if (parts[static_cast<int>(leading)] >= limit)
        throw db::DbError::server(1873, "the leading precision of the interval is too small");
    if (leading < Field::Month && parts[1] > 11) throw db::DbError::server(1843, "not a valid month");
    if (leading < Field::Hour && parts[3] > 23) throw db::DbError::server(1850, "hour must be between 0 and 23");
    if (leading < Field::Minute && parts[4] > 59) throw db::DbError::server(1851, "minutes must be between 0 and 59");
    if (leading < Field::Second && parts[5] > 59) throw db::DbError::server(1852, "seconds must be between 0 and 59");
    IntervalValue v;
    v.yearMonth = leading <= Field::Month;
    v.months = parts[0] * 12 + parts[1];
    v.seconds = parts[2] * 86400 + parts[3] * 3600 + parts[4] * 60 + parts[5];
    if (negative) {
        v.months = -v.months;
        v.seconds = -v.seconds;
    }
    return v;
}

std::string StatementTranslator::movedByInterval(const std::string &date, const IntervalValue &interval, bool minus) {
    // "Datetime/Interval Arithmetic": months keep the day, which the target
    // month must have (ORA-01839); days to seconds move by that time.
    if (interval.yearMonth)
        return "ORA_ADD_YM_INTERVAL(" + date + ", " + std::to_string(minus ? -interval.months : interval.months) + ")";
    const long long seconds = minus ? -interval.seconds : interval.seconds;
    if (seconds % 86400 == 0) return "ORA_DATE_ADD(" + date + ", " + std::to_string(seconds / 86400) + ")";
    return "ORA_ADD_DS_SECONDS(" + date + ", " + std::to_string(seconds) + ")";
}

bool StatementTranslator::movedByIntervalCall(Items term, bool minus, std::string &acc) {
    // "NUMTODSINTERVAL", "NUMTOYMINTERVAL": n units, the unit a text in any
    // letter case, blanks around it ignored. The amount is known only at run time: whole seconds and
    // whole months, or refused there.
    const Items t = trimmed(term);
    if (t.empty() || (!isWord(t[0], "NUMTODSINTERVAL") && !isWord(t[0], "NUMTOYMINTERVAL"))) return false;
    const std::size_t p = nextSignificant(t, 1);
    if (p >= t.size() || t[p].kind != Item::Kind::Paren || nextSignificant(t, p + 1) < t.size()) return false;
    const bool yearMonth = isWord(t[0], "NUMTOYMINTERVAL");
    const std::vector<Items> args = splitTopLevel(t[p].children, ",");
    if (args.size() != 2) throw db::DbError::server(909, "invalid number of arguments");
    const Items unitItems = trimmed(args[1]);
    const bool literal = unitItems.size() == 1 && unitItems[0].kind == Item::Kind::Token &&
                         tokens_[unitItems[0].first].kind == TokenKind::String && text(unitItems[0]).front() == '\'';
    // Blanks around the unit are ignored.
    std::string unit = literal ? toUpper(text(unitItems[0]).substr(1, text(unitItems[0]).size() - 2)) : std::string();
    unit.erase(0, unit.find_first_not_of(' '));
    unit.erase(unit.find_last_not_of(' ') + 1);
    static constexpr std::pair<std::string_view, int> kDaySecond[] = {
        {"DAY", 86400}, {"HOUR", 3600}, {"MINUTE", 60}, {"SECOND", 1}};
    static constexpr std::pair<std::string_view, int> kYearMonth[] = {{"YEAR", 12}, {"MONTH", 1}};
    int factor = 0;
    using Units = std::span<const std::pair<std::string_view, int>>;
    for (const auto &[name, f] : yearMonth ? Units(kYearMonth) : Units(kDaySecond))
        if (unit == name) factor = f;
    if (factor == 0)
        fail(unitItems.empty() ? t[p] : unitItems[0],
             yearMonth ? "unidade de NUMTOYMINTERVAL que não seja o texto 'YEAR' ou 'MONTH' não suportada"
                       : "unidade de NUMTODSINTERVAL que não seja o texto 'DAY', 'HOUR', 'MINUTE' ou 'SECOND'"
                         " não suportada");
    if (typeOfExpression(args[0]) == ValueType::Date) inconsistentTypes(ValueType::Number, ValueType::Date);
    std::string amount;
    expression(args[0], amount);
    amount = "ORA_MUL(" + amount + ", " + std::to_string(minus ? -factor : factor) + ")";
    acc = std::string(yearMonth ? "ORA_ADD_YM_INTERVAL(" : "ORA_ADD_DS_SECONDS(") + acc + ", " + amount + ")";
    return true;
}

bool StatementTranslator::endsIntervalQualifier(Items items) const {
    auto field = [&](const Item &item) {
        return item.kind == Item::Kind::Token && tokens_[item.first].kind == TokenKind::Word &&
               fieldOf(toUpper(text(item))) != Field::None;
    };
    if (items.empty() || !field(items.back())) return false;
    // Back from the end: [TO field [(...)]] after field [(...)] after 'text' after INTERVAL.
    std::size_t k = items.size() - 1;
    auto previous = [&](std::size_t at) {
        while (at > 0 && isTriviaItem(items[at - 1])) --at;
        return at == 0 ? items.size() : at - 1;
    };
    k = previous(k);
    if (k < items.size() && isWord(items[k], "TO")) {
        k = previous(k);
        if (k < items.size() && items[k].kind == Item::Kind::Paren) k = previous(k);
        if (k >= items.size() || !field(items[k])) return false;
        k = previous(k);
    }
    if (k >= items.size() || items[k].kind != Item::Kind::Token || tokens_[items[k].first].kind != TokenKind::String)
        return false;
    k = previous(k);
    return k < items.size() && isWord(items[k], "INTERVAL");
}

bool StatementTranslator::intervalExtract(std::string_view field, Items source, std::string &out) const {
    const std::optional<IntervalValue> v = intervalOf(source);
    if (!v) return false;
    const bool yearMonthField = field == "YEAR" || field == "MONTH";
    if (yearMonthField != v->yearMonth) throw db::DbError::server(30076, "invalid extract field for extract source");
    long long n = 0;
    if (field == "YEAR") n = v->months / 12;
    else if (field == "MONTH") n = v->months % 12;
    else if (field == "DAY") n = v->seconds / 86400;
    else if (field == "HOUR") n = v->seconds % 86400 / 3600;
    else if (field == "MINUTE") n = v->seconds % 3600 / 60;
    else n = v->seconds % 60;
    out += "(" + std::to_string(n) + ")";
    return true;
}

}  // namespace conferencia::oracle
