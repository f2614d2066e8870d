#include "platform/db/oracle/oracle_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/cast_functions.h"
#include "platform/db/oracle/date_format.h"
#include "platform/db/oracle/date_functions.h"
#include "platform/db/oracle/decimal_arithmetic.h"
#include "platform/db/oracle/listagg_function.h"
#include "platform/db/oracle/merge_rows.h"
#include "platform/db/oracle/nls_settings.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/single_row.h"
#include "platform/db/oracle/sqlite_values.h"
#include "platform/db/oracle/text_functions.h"
#include "platform/db/oracle/write_checks.h"
#include "platform/text/utf8.h"

namespace conferencia::oracle {
namespace {

constexpr const char *kInvalidNumber = "ORA-01722: invalid number";
constexpr const char *kNumericOverflow = "ORA-01426: numeric overflow";

// A numeric argument as Oracle converts it: numbers as they are, text parsed
// whole. Sets the ORA-01722 error and returns empty for text that is not a number.
// Sets ORA-01426 and returns empty for a value beyond NUMBER's range
// (SQLite's arithmetic overflows to infinity where Oracle refuses).
std::optional<double> numberArg(sqlite3_context *ctx, sqlite3_value *v) {
    std::optional<double> n;
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
        case SQLITE_FLOAT: n = sqlite3_value_double(v); break;
        default:
            n = parseSessionNumber(ctx, textOf(v));
            if (!n) {
                sqlite3_result_error(ctx, kInvalidNumber, -1);
                return std::nullopt;
            }
            break;
    }
    if (!withinNumberRange(*n)) {
        sqlite3_result_error(ctx, kNumericOverflow, -1);
        return std::nullopt;
    }
    return n;
}

// Integral results come back as integers, as Oracle's NUMBER shows them.
void resultNumber(sqlite3_context *ctx, const DecimalDigits &d) {
    const bool integral = d.fraction.find_first_not_of('0') == std::string::npos;
    if (integral && d.integer.size() <= 15) {
        const long long v = std::stoll(d.integer);
        sqlite3_result_int64(ctx, d.negative ? -v : v);
    } else {
        sqlite3_result_double(ctx, toDouble(d));
    }
}

// The 15 significant digits of a computed value, without binary noise.
DecimalDigits significantDigits(double v) {
    const int magnitude = v == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(v))));
    return decimalDigits(v, std::max(0, 14 - magnitude));
}

void resultText(sqlite3_context *ctx, const std::string &s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void oraDivisor(sqlite3_context *ctx, int, sqlite3_value **argv) {
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto n = numberArg(ctx, v);
    if (!n) return;
    if (*n == 0) return sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
    if (sqlite3_value_type(v) == SQLITE_TEXT) sqlite3_result_double(ctx, *n);
    else sqlite3_result_value(ctx, v);
}

void roundOrTrunc(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool truncate) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    if (truncate && argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        if (auto date = parseStoredDate(textOf(argv[0]))) {
            date->hour = date->minute = date->second = 0;
            const std::string s = storedDate(*date);
            return sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
    int places = 0;
    if (argc == 2) {
        const auto p = numberArg(ctx, argv[1]);
        if (!p) return;
        // Past about 340 places either way a double has no digit left to
        // round: the answer is the value itself or zero. Bounding the places
        // keeps them in an int and the work small.
        places = static_cast<int>(std::clamp(std::trunc(*p), -400.0, 400.0));
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && places >= 0) return sqlite3_result_value(ctx, argv[0]);
    const auto x = numberArg(ctx, argv[0]);
    if (!x) return;
    resultNumber(ctx, decimalDigits(*x, places, truncate));
}

void oraRound(sqlite3_context *ctx, int argc, sqlite3_value **argv) { roundOrTrunc(ctx, argc, argv, false); }
void oraTrunc(sqlite3_context *ctx, int argc, sqlite3_value **argv) { roundOrTrunc(ctx, argc, argv, true); }

// Empty optional (with ORA-01426 set) for a value beyond NUMBER's range.
std::optional<std::string> numberText(sqlite3_context *ctx, sqlite3_value *v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
    const double d = sqlite3_value_double(v);
    if (!withinNumberRange(d)) {
        sqlite3_result_error(ctx, kNumericOverflow, -1);
        return std::nullopt;
    }
    return plainNumberText(d, sessionDecimal(ctx));
}

// Characters as the other text functions count them (utf8_text.h): a
// byte that is not UTF-8 is one character.
std::size_t utf8Offset(std::string_view s, long long index) {
    return text::characterOffset(s, static_cast<std::size_t>(std::max(index, 0LL)));
}

long long utf8Length(std::string_view s) { return static_cast<long long>(text::characterCount(s)); }

void oraSubstr(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    std::string s;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const auto text = numberText(ctx, argv[0]);
        if (!text) return;
        s = *text;
    } else {
        s = std::string(textOf(argv[0]));
    }
    const auto p = numberArg(ctx, argv[1]);
    if (!p) return;
    const long long length = utf8Length(s);
    // Positions beyond any text's length all mean the same: bound them so
    // they fit the integer arithmetic.
    constexpr double kFar = 1e15;
    long long start = static_cast<long long>(std::clamp(std::trunc(*p), -kFar, kFar));
    if (start == 0) start = 1;
    if (start < 0) start = length + start + 1;
    if (start < 1 || start > length) return sqlite3_result_null(ctx);
    long long count = length - start + 1;
    if (argc == 3) {
        const auto l = numberArg(ctx, argv[2]);
        if (!l) return;
        const long long wanted = static_cast<long long>(std::clamp(std::trunc(*l), -kFar, kFar));
        if (wanted < 1) return sqlite3_result_null(ctx);
        count = std::min(count, wanted);
    }
    const std::size_t b = utf8Offset(s, start - 1);
    const std::size_t e = b + utf8Offset(std::string_view(s).substr(b), count);
    resultText(ctx, s.substr(b, e - b));
}

void oraConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: {
                const auto text = numberText(ctx, argv[i]);
                if (!text) return;
                out += *text;
                break;
            }
            default: out += textOf(argv[i]); break;
        }
    }
    resultText(ctx, out);
}

void oraMod(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const long long a = sqlite3_value_int64(argv[0]);
        const long long b = sqlite3_value_int64(argv[1]);
        if (b == 0 || b == -1) return sqlite3_result_int64(ctx, b == 0 ? a : 0);
        return sqlite3_result_int64(ctx, a % b);
    }
    const auto a = numberArg(ctx, argv[0]);
    if (!a) return;
    const auto b = numberArg(ctx, argv[1]);
    if (!b) return;
    if (*b == 0) return resultNumber(ctx, significantDigits(*a));
    // fmod is exact on the doubles; the decimal remainder has the dividend's places.
    resultNumber(ctx, significantDigits(decimalRounded(std::fmod(*a, *b), std::max(std::fabs(*a), std::fabs(*b)))));
}

void oraSign(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto x = numberArg(ctx, argv[0]);
    if (!x) return;
    sqlite3_result_int(ctx, *x > 0 ? 1 : *x < 0 ? -1 : 0);
}

void oraSysdate(sqlite3_context *ctx, int, sqlite3_value **) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTimeFields f{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     std::min(local.tm_sec, 59)};
    resultText(ctx, storedDate(f));
}

}  // namespace

void registerOracleFunctions(sqlite3 *db) {
    struct Definition {
        const char *name;
        int minArgs;
        int maxArgs;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
        bool deterministic;
    };
    // The rows of oracle_function_rows.h implemented here, and the
    // translation's own helpers (ORA_DIVISOR, ORA_CONCAT, ORA_SYSDATE).
#define ORACLE_FUNCTION_core(sql, minArgs, maxArgs, implementation) {sql, minArgs, maxArgs, implementation, true},
#define ORACLE_FUNCTION_text(...)
#define ORACLE_FUNCTION_sqlite(...)
#define ORACLE_FUNCTION_translated(...)
#define ORACLE_FUNCTION_aggregate(...)
#define ORACLE_FUNCTION(oracle, sql, minArgs, maxArgs, arguments, result, emptyIsNull, home, implementation) \
    ORACLE_FUNCTION_##home(sql, minArgs, maxArgs, implementation)
    static constexpr Definition kFunctions[] = {
#include "platform/db/oracle/oracle_function_rows.h"
        {"ORA_DIVISOR", 1, 1, oraDivisor, true},
        {"ORA_CONCAT", -1, -1, oraConcat, true},
        {"ORA_SYSDATE", 0, 0, oraSysdate, false},
    };
#undef ORACLE_FUNCTION
#undef ORACLE_FUNCTION_text
#undef ORACLE_FUNCTION_core
#undef ORACLE_FUNCTION_sqlite
#undef ORACLE_FUNCTION_translated
#undef ORACLE_FUNCTION_aggregate
    // The session's settings first: numbers these functions turn into text
    // take the session's decimal character.
    NlsSettings *nls = registerDateFunctions(db);
    for (const Definition &d : kFunctions) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        for (int argc = d.minArgs; argc <= d.maxArgs; ++argc) {
            const int rc = sqlite3_create_function_v2(db, d.name, argc, flags, nls, d.fn, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                throw db::DbError::connection(std::string("cannot register SQL function ") + d.name + ": " +
                                              sqlite3_errstr(rc));
        }
    }
    registerDecimalArithmetic(db, nls);
    registerTextFunctions(db, nls);
    registerWriteChecks(db, nls);
    registerCastFunctions(db, nls);
    registerSingleRow(db);
    registerAggregateFunctions(db);
    registerMergeRows(db);
}

}  // namespace conferencia::oracle
