#include "platform/db/oracle/date_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/date_format.h"
#include "platform/db/oracle/decimal_arithmetic.h"
#include "platform/db/oracle/nls_settings.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/sqlite_values.h"

namespace conferencia::oracle {
namespace {

constexpr const char *kInvalidNumber = "ORA-01722: invalid number";
constexpr const char *kDateRange = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

void resultDate(sqlite3_context *ctx, const DateTimeFields &f) {
    if (!withinDateRange(f)) return sqlite3_result_error(ctx, kDateRange, -1);
    const std::string s = storedDate(f);
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Integral results as integers, others with 15 significant digits.
void resultNumber(sqlite3_context *ctx, double n) {
    const double whole = std::trunc(n);
    if (whole == n && std::fabs(whole) < 9.0e15) return sqlite3_result_int64(ctx, static_cast<long long>(whole));
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(n))));
    sqlite3_result_double(ctx, toDouble(decimalDigits(n, std::max(0, 14 - magnitude))));
}

// What a value is at run time: the translation knows no type for it.
struct Operand {
    enum class Kind { Number, Date } kind = Kind::Number;
    double number = 0;
    DateTimeFields date;
};

// A date argument; sets ORA-01722 for a value that is not one (a date
// operand only ever holds the stored form).
std::optional<DateTimeFields> dateArg(sqlite3_context *ctx, sqlite3_value *v) {
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        if (auto d = parseStoredDate(textOf(v))) return d;
    sqlite3_result_error(ctx, kInvalidNumber, -1);
    return std::nullopt;
}

std::optional<double> numberArg(sqlite3_context *ctx, sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return sqlite3_value_double(v);
        default:
            if (auto n = parseSessionNumber(ctx, textOf(v))) return n;
            sqlite3_result_error(ctx, kInvalidNumber, -1);
            return std::nullopt;
    }
}

std::optional<Operand> operandArg(sqlite3_context *ctx, sqlite3_value *v) {
    Operand o;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        if (auto d = parseStoredDate(textOf(v))) {
            o.kind = Operand::Kind::Date;
            o.date = *d;
            return o;
        }
    }
    const auto n = numberArg(ctx, v);
    if (!n) return std::nullopt;
    o.number = *n;
    return o;
}

void addDays(sqlite3_context *ctx, const DateTimeFields &d, double days) {
    const double seconds = std::round(days * 86400.0);
    if (!(std::fabs(seconds) < 1e12)) return sqlite3_result_error(ctx, kDateRange, -1);
    resultDate(ctx, fromSeconds(secondsOf(d) + static_cast<long long>(seconds)));
}

void daysBetween(sqlite3_context *ctx, const DateTimeFields &a, const DateTimeFields &b) {
    const long long seconds = secondsOf(a) - secondsOf(b);
    if (seconds % 86400 == 0) return sqlite3_result_int64(ctx, seconds / 86400);
    resultNumber(ctx, static_cast<double>(seconds) / 86400.0);
}

void oraDateAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto d = dateArg(ctx, argv[0]);
    if (!d) return;
    const auto n = numberArg(ctx, argv[1]);
    if (!n) return;
    addDays(ctx, *d, *n);
}

void oraDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto a = dateArg(ctx, argv[0]);
    if (!a) return;
    const auto b = dateArg(ctx, argv[1]);
    if (!b) return;
    daysBetween(ctx, *a, *b);
}

void plusOrMinus(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool minus) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto a = operandArg(ctx, argv[0]);
    if (!a) return;
    const auto b = operandArg(ctx, argv[1]);
    if (!b) return;
    using K = Operand::Kind;
    if (a->kind == K::Date && b->kind == K::Date) {
        if (!minus) return sqlite3_result_error(ctx, "ORA-00975: date + date not allowed", -1);
        return daysBetween(ctx, a->date, b->date);
    }
    if (a->kind == K::Date) return addDays(ctx, a->date, minus ? -b->number : b->number);
    if (b->kind == K::Date) {
        if (minus) return sqlite3_result_error(ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE", -1);
        return addDays(ctx, b->date, a->number);
    }
    // Two numbers: integers as SQLite adds them, others as doubles.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const long long x = sqlite3_value_int64(argv[0]);
        const long long y = sqlite3_value_int64(argv[1]);
        long long r = 0;
        if (!(minus ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r)))
            return sqlite3_result_int64(ctx, r);
    }
    resultDecimalSum(ctx, argv[0], a->number, argv[1], b->number, minus ? -1 : 1);
}

void oraPlus(sqlite3_context *ctx, int argc, sqlite3_value **argv) { plusOrMinus(ctx, argc, argv, false); }
void oraMinus(sqlite3_context *ctx, int argc, sqlite3_value **argv) { plusOrMinus(ctx, argc, argv, true); }

bool isLastDay(const DateTimeFields &d) { return d.day == daysInMonth(d.year, d.month); }

void oraAddMonths(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto d = dateArg(ctx, argv[0]);
    if (!d) return;
    const auto n = numberArg(ctx, argv[1]);
    if (!n) return;
    if (!(std::fabs(*n) < 120000)) return sqlite3_result_error(ctx, kDateRange, -1);
    // The last day of a month, or a day the target month lacks, gives the
    // target month's last day.
    const long long months = static_cast<long long>(d->year) * 12 + (d->month - 1) + static_cast<long long>(std::trunc(*n));
    DateTimeFields r = *d;
    r.year = static_cast<int>(months >= 0 ? months / 12 : (months - 11) / 12);
    r.month = static_cast<int>(months - static_cast<long long>(r.year) * 12) + 1;
    if (!withinDateRange(r)) return sqlite3_result_error(ctx, kDateRange, -1);
    const int last = daysInMonth(r.year, r.month);
    if (isLastDay(*d) || r.day > last) r.day = last;
    resultDate(ctx, r);
}

void oraLastDay(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto d = dateArg(ctx, argv[0]);
    if (!d) return;
    DateTimeFields r = *d;
    r.day = daysInMonth(r.year, r.month);
    resultDate(ctx, r);
}

void oraMonthsBetween(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto a = dateArg(ctx, argv[0]);
    if (!a) return;
    const auto b = dateArg(ctx, argv[1]);
    if (!b) return;
    const double whole = (a->year - b->year) * 12.0 + (a->month - b->month);
    // Same day of the month, or both last days: a whole number of months.
    if (a->day == b->day || (isLastDay(*a) && isLastDay(*b))) return resultNumber(ctx, whole);
    const double dayA = a->day + (a->hour * 3600 + a->minute * 60 + a->second) / 86400.0;
    const double dayB = b->day + (b->hour * 3600 + b->minute * 60 + b->second) / 86400.0;
    resultNumber(ctx, whole + (dayA - dayB) / 31.0);
}

void oraNextDay(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto d = dateArg(ctx, argv[0]);
    if (!d) return;
    const int wanted = weekdayFromName(textOf(argv[1]), nlsOf(ctx).language);
    if (wanted == 0) return sqlite3_result_error(ctx, "ORA-01846: not a valid day of the week", -1);
    int ahead = (wanted - weekday(*d) + 7) % 7;
    if (ahead == 0) ahead = 7;
    resultDate(ctx, fromSeconds(secondsOf(*d) + ahead * 86400LL));
}

void oraExtract(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    (void)argc;
    const std::string_view field = textOf(argv[0]);
    if (field != "YEAR" && field != "MONTH" && field != "DAY")
        return sqlite3_result_error(ctx, "ORA-30076: invalid extract field for extract source", -1);
    const auto d = dateArg(ctx, argv[1]);
    if (!d) return;
    sqlite3_result_int(ctx, field == "YEAR" ? d->year : field == "MONTH" ? d->month : d->day);
}

// The model's unit for TRUNC and ROUND of a date.
enum class Unit { Year, IsoYear, Quarter, Month, Week, IsoWeek, WeekOfMonth, Day, WeekStart, Hour, Minute, None };

Unit unitOf(std::string_view model) {
    std::string m;
    for (char c : model)
        if (c != ' ') m += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (m == "FM" || m.empty()) return Unit::None;
    if (m.rfind("FM", 0) == 0) m = m.substr(2);
    for (const char *s : {"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"})
        if (m == s) return Unit::Year;
    for (const char *s : {"IYYY", "IYY", "IY", "I"})
        if (m == s) return Unit::IsoYear;
    if (m == "Q") return Unit::Quarter;
    for (const char *s : {"MONTH", "MON", "MM", "RM"})
        if (m == s) return Unit::Month;
    if (m == "WW") return Unit::Week;
    if (m == "IW") return Unit::IsoWeek;
    if (m == "W") return Unit::WeekOfMonth;
    for (const char *s : {"DDD", "DD", "J"})
        if (m == s) return Unit::Day;
    for (const char *s : {"DAY", "DY", "D"})
        if (m == s) return Unit::WeekStart;
    for (const char *s : {"HH", "HH12", "HH24"})
        if (m == s) return Unit::Hour;
    if (m == "MI") return Unit::Minute;
    return Unit::None;
}

DateTimeFields dayOnly(DateTimeFields d) {
    d.hour = d.minute = d.second = 0;
    return d;
}

DateTimeFields daysLater(const DateTimeFields &d, long long days) { return fromSeconds(secondsOf(d) + days * 86400); }

DateTimeFields isoYearStart(int year) {
    // The Monday of the week holding 4 January.
    const DateTimeFields jan4{year, 1, 4, 0, 0, 0};
    const int isoDay = (weekday(jan4) + 5) % 7 + 1;
    return daysLater(jan4, 1 - isoDay);
}

// The start of the unit that holds `d`.
DateTimeFields truncated(const DateTimeFields &d, Unit unit) {
    const DateTimeFields day = dayOnly(d);
    switch (unit) {
        case Unit::Year: return {d.year, 1, 1, 0, 0, 0};
        case Unit::IsoYear: {
            DateTimeFields start = isoYearStart(d.year + 1);
            if (secondsOf(day) >= secondsOf(start)) return start;
            start = isoYearStart(d.year);
            return secondsOf(day) >= secondsOf(start) ? start : isoYearStart(d.year - 1);
        }
        case Unit::Quarter: return {d.year, (d.month - 1) / 3 * 3 + 1, 1, 0, 0, 0};
        case Unit::Month: return {d.year, d.month, 1, 0, 0, 0};
        case Unit::Week: {
            // Weeks that start on the weekday of 1 January.
            const long long fromJan1 = dayNumber(d.year, d.month, d.day) - dayNumber(d.year, 1, 1);
            return daysLater(DateTimeFields{d.year, 1, 1, 0, 0, 0}, fromJan1 / 7 * 7);
        }
        case Unit::IsoWeek: return daysLater(day, -((weekday(d) + 5) % 7));
        case Unit::WeekOfMonth: return {d.year, d.month, (d.day - 1) / 7 * 7 + 1, 0, 0, 0};
        case Unit::WeekStart: return daysLater(day, -(weekday(d) - 1));
        case Unit::Hour: return {d.year, d.month, d.day, d.hour, 0, 0};
        case Unit::Minute: return {d.year, d.month, d.day, d.hour, d.minute, 0};
        case Unit::Day:
        case Unit::None: return day;
    }
    return day;
}

// The start of the unit after the one that holds `d`.
DateTimeFields nextStart(const DateTimeFields &start, Unit unit) {
    switch (unit) {
        case Unit::Year: return {start.year + 1, 1, 1, 0, 0, 0};
        case Unit::IsoYear: return isoYearStart(start.year + 1 + (start.month == 12 ? 1 : 0));
        case Unit::Quarter: return start.month >= 10 ? DateTimeFields{start.year + 1, 1, 1, 0, 0, 0}
                                                     : DateTimeFields{start.year, start.month + 3, 1, 0, 0, 0};
        case Unit::Month: return start.month == 12 ? DateTimeFields{start.year + 1, 1, 1, 0, 0, 0}
                                                   : DateTimeFields{start.year, start.month + 1, 1, 0, 0, 0};
        case Unit::Week:
        case Unit::IsoWeek:
        case Unit::WeekOfMonth:
        case Unit::WeekStart: return daysLater(start, 7);
        case Unit::Hour: return fromSeconds(secondsOf(start) + 3600);
        case Unit::Minute: return fromSeconds(secondsOf(start) + 60);
        case Unit::Day:
        case Unit::None: return daysLater(start, 1);
    }
    return start;
}

// ROUND: the next unit from its middle on (1 July, the 16th, noon, :30).
DateTimeFields rounded(const DateTimeFields &d, Unit unit) {
    const DateTimeFields start = truncated(d, unit);
    switch (unit) {
        case Unit::Year: return d.month >= 7 ? nextStart(start, unit) : start;
        case Unit::Quarter: {
            const int inQuarter = (d.month - 1) % 3;
            return inQuarter == 2 || (inQuarter == 1 && d.day >= 16) ? nextStart(start, unit) : start;
        }
        case Unit::Month: return d.day >= 16 ? nextStart(start, unit) : start;
        default: {
            const long long from = secondsOf(start);
            const long long to = secondsOf(nextStart(start, unit));
            return (secondsOf(d) - from) * 2 >= to - from ? nextStart(start, unit) : start;
        }
    }
}

void truncOrRound(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool round) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto d = dateArg(ctx, argv[0]);
    if (!d) return;
    Unit unit = Unit::Day;
    if (argc == 2) {
        const std::string_view model = textOf(argv[1]);
        unit = unitOf(model);
        if (unit == Unit::None) {
            const std::string message = "ORA-01898: too many precision specifiers: \"" + std::string(model) +
                                        "\" is not a TRUNC or ROUND date format";
            return sqlite3_result_error(ctx, message.c_str(), -1);
        }
    }
    resultDate(ctx, round ? rounded(*d, unit) : truncated(*d, unit));
}

void oraTruncDate(sqlite3_context *ctx, int argc, sqlite3_value **argv) { truncOrRound(ctx, argc, argv, false); }
void oraRoundDate(sqlite3_context *ctx, int argc, sqlite3_value **argv) { truncOrRound(ctx, argc, argv, true); }

}  // namespace

NlsSettings *registerDateFunctions(sqlite3 *db) {
    auto *settings = new NlsSettings;
    registerNlsFunctions(db, settings);
    struct Definition {
        const char *name;
        int argc;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    static constexpr Definition kFunctions[] = {
        {"ORA_DATE_ADD", 2, oraDateAdd},         {"ORA_DATE_DIFF", 2, oraDateDiff},
        {"ORA_PLUS", 2, oraPlus},                {"ORA_MINUS", 2, oraMinus},
        {"ORA_ADD_MONTHS", 2, oraAddMonths},     {"ORA_LAST_DAY", 1, oraLastDay},
        {"ORA_MONTHS_BETWEEN", 2, oraMonthsBetween}, {"ORA_NEXT_DAY", 2, oraNextDay},
        {"ORA_EXTRACT", 2, oraExtract},          {"ORA_TRUNC_DATE", 1, oraTruncDate},
        {"ORA_TRUNC_DATE", 2, oraTruncDate},     {"ORA_ROUND_DATE", 1, oraRoundDate},
        {"ORA_ROUND_DATE", 2, oraRoundDate},
    };
    for (const Definition &d : kFunctions) {
        const int rc = sqlite3_create_function_v2(db, d.name, d.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, settings,
                                                  d.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw db::DbError::connection(std::string("cannot register SQL function ") + d.name + ": " +
                                          sqlite3_errstr(rc));
    }
    return settings;
}

}  // namespace conferencia::oracle
