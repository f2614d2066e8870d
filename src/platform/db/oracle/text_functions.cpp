#include "platform/db/oracle/text_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db_error.h"
#include "platform/db/oracle/nls_settings.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/regexp_functions.h"
#include "platform/db/oracle/sqlite_values.h"
#include "platform/db/oracle/utf8_text.h"

namespace conferencia::oracle {
namespace {

// INITCAP's word characters: letters and digits.
bool isWordChar(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c >= kRawByte && c < kRawByte + 0x100) return false;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

// ---- arguments and results

std::string_view rawText(sqlite3_value *v) {
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

// A character argument: numbers as TO_CHAR writes them, with the session's
// decimal character.
std::string textArg(sqlite3_context *ctx, sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return plainNumberText(sqlite3_value_double(v), sessionDecimal(ctx));
        default: return std::string(rawText(v));
    }
}

std::optional<double> numberArg(sqlite3_context *ctx, sqlite3_value *v) {
    std::optional<double> n;
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
        case SQLITE_FLOAT: n = sqlite3_value_double(v); break;
        default: n = parseSessionNumber(ctx, rawText(v)); break;
    }
    if (!n) {
        sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
        return std::nullopt;
    }
    if (!withinNumberRange(*n)) {
        sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
        return std::nullopt;
    }
    return n;
}

// A count or position: the number truncated, bounded so it fits the
// arithmetic (no text is that long).
std::optional<long long> wholeArg(sqlite3_context *ctx, sqlite3_value *v) {
    const auto n = numberArg(ctx, v);
    if (!n) return std::nullopt;
    return static_cast<long long>(std::clamp(std::trunc(*n), -1e15, 1e15));
}

void resultText(sqlite3_context *ctx, const std::string &s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// A computed number at its 15 significant digits, integral ones as integers.
void resultNumber(sqlite3_context *ctx, double v) {
    if (!withinNumberRange(v) || std::isnan(v)) return sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
    const int magnitude = v == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(v))));
    const double d = toDouble(decimalDigits(v, std::max(0, 14 - magnitude)));
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15) sqlite3_result_int64(ctx, static_cast<long long>(d));
    else sqlite3_result_double(ctx, d);
}

void outOfRange(sqlite3_context *ctx, sqlite3_value *v) {
    const std::string message = "ORA-01428: argument '" + textArg(ctx, v) + "' is out of range";
    sqlite3_result_error(ctx, message.c_str(), -1);
}

// ---- functions

template <char32_t (*Map)(char32_t)>
void caseFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    CodePoints cs = decode(textArg(ctx, argv[0]));
    for (char32_t &c : cs) c = Map(c);
    resultText(ctx, encode(cs));
}

void oraInitcap(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    CodePoints cs = decode(textArg(ctx, argv[0]));
    bool wordStart = true;
    for (char32_t &c : cs) {
        const bool word = isWordChar(c);
        c = word && wordStart ? toUpperChar(c) : toLowerChar(c);
        wordStart = !word;
    }
    resultText(ctx, encode(cs));
}

bool matchesAt(const CodePoints &s, const CodePoints &sub, std::size_t at) {
    if (at + sub.size() > s.size()) return false;
    return std::equal(sub.begin(), sub.end(), s.begin() + static_cast<std::ptrdiff_t>(at));
}

void oraInstr(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    long long position = 1;
    long long occurrence = 1;
    if (argc >= 3) {
        const auto p = wholeArg(ctx, argv[2]);
        if (!p) return;
        position = *p;
    }
    if (argc >= 4) {
        const auto o = wholeArg(ctx, argv[3]);
        if (!o) return;
        if (*o < 1) return outOfRange(ctx, argv[3]);
        occurrence = *o;
    }
    if (position == 0) return sqlite3_result_int(ctx, 0);
    const CodePoints s = decode(textArg(ctx, argv[0]));
    const CodePoints sub = decode(textArg(ctx, argv[1]));
    const auto length = static_cast<long long>(s.size());
    if (position > 0) {
        for (long long i = position - 1; i < length; ++i) {
            if (matchesAt(s, sub, static_cast<std::size_t>(i)) && --occurrence == 0) return sqlite3_result_int64(ctx, i + 1);
        }
    } else {
        for (long long i = length + position; i >= 0; --i) {
            if (matchesAt(s, sub, static_cast<std::size_t>(i)) && --occurrence == 0) return sqlite3_result_int64(ctx, i + 1);
        }
    }
    sqlite3_result_int(ctx, 0);
}

void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool left) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto n = wholeArg(ctx, argv[1]);
    if (!n) return;
    if (*n < 1) return sqlite3_result_null(ctx);
    // Oracle builds at most a 32767-byte text here.
    const auto width = static_cast<std::size_t>(std::min(*n, 32767LL));
    const CodePoints s = decode(textArg(ctx, argv[0]));
    const CodePoints filler = argc == 3 ? decode(textArg(ctx, argv[2])) : CodePoints{U' '};
    if (s.size() >= width || filler.empty()) return resultText(ctx, encode(s, 0, width));
    CodePoints padding;
    for (std::size_t k = 0; padding.size() < width - s.size(); ++k) padding.push_back(filler[k % filler.size()]);
    resultText(ctx, left ? encode(padding) + encode(s) : encode(s) + encode(padding));
}

void oraLpad(sqlite3_context *ctx, int argc, sqlite3_value **argv) { pad(ctx, argc, argv, true); }
void oraRpad(sqlite3_context *ctx, int argc, sqlite3_value **argv) { pad(ctx, argc, argv, false); }

void oraReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string s = textArg(ctx, argv[0]);
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return resultText(ctx, s);
    const std::string search = textArg(ctx, argv[1]);
    const std::string by = argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? textArg(ctx, argv[2]) : std::string();
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(search, from)) != std::string::npos; from = at + search.size()) {
        out.append(s, from, at - from);
        out += by;
        if (out.size() > 32767 * 4) return sqlite3_result_error(ctx, "ORA-01489: result of string concatenation is too long", -1);
    }
    out.append(s, from);
    resultText(ctx, out);
}

void oraTranslate(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const CodePoints s = decode(textArg(ctx, argv[0]));
    const CodePoints from = decode(textArg(ctx, argv[1]));
    const CodePoints to = decode(textArg(ctx, argv[2]));
    CodePoints out;
    for (char32_t c : s) {
        const auto at = static_cast<std::size_t>(std::find(from.begin(), from.end(), c) - from.begin());
        if (at == from.size()) out.push_back(c);
        else if (at < to.size()) out.push_back(to[at]);
    }
    resultText(ctx, encode(out));
}

void oraLength(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto n = static_cast<long long>(decode(textArg(ctx, argv[0])).size());
    if (n == 0) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, n);
}

void oraChr(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto n = wholeArg(ctx, argv[0]);
    if (!n) return;
    if (*n < 0 || *n > 0xFFFFFFFFLL) return outOfRange(ctx, argv[0]);
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto b = static_cast<char>((*n >> shift) & 0xFF);
        if (!bytes.empty() || b != 0 || shift == 0) bytes += b;
    }
    sqlite3_result_text(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void oraAscii(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string s = textArg(ctx, argv[0]);
    const CodePoints cs = decode(s);
    if (cs.empty()) return sqlite3_result_null(ctx);
    std::string first;
    encode(cs[0], first);
    long long code = 0;
    for (char c : first) code = (code << 8) | static_cast<unsigned char>(c);
    sqlite3_result_int64(ctx, code);
}

void oraTrimChar(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const CodePoints set = decode(textArg(ctx, argv[1]));
    if (set.size() != 1) return sqlite3_result_error(ctx, "ORA-30001: trim set should have only one character", -1);
    const CodePoints s = decode(textArg(ctx, argv[0]));
    const std::string_view mode = rawText(argv[2]);
    std::size_t b = 0;
    std::size_t e = s.size();
    if (mode != "T")
        while (b < e && s[b] == set[0]) ++b;
    if (mode != "L")
        while (e > b && s[e - 1] == set[0]) --e;
    resultText(ctx, encode(s, b, e));
}

void oraRemainder(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto a = numberArg(ctx, argv[0]);
    if (!a) return;
    const auto b = numberArg(ctx, argv[1]);
    if (!b) return;
    if (*b == 0) return sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
    // IEEE remainder is a - b * N with N nearest a / b, even on a tie;
    // what is left below the inputs' 15 digits is binary noise.
    double r = std::remainder(*a, *b);
    const double largest = std::max(std::fabs(*a), std::fabs(*b));
    const double unit = std::pow(10.0, std::floor(std::log10(largest)) - 14);
    if (std::fabs(r) < unit) r = 0;
    resultNumber(ctx, r);
}

template <double (*Fn)(double)>
void roundingFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return sqlite3_result_value(ctx, argv[0]);
    const auto x = numberArg(ctx, argv[0]);
    if (!x) return;
    // On the decimal value the number shows: CEIL(0.1 * 3) is 1.
    const int magnitude = *x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(*x))));
    resultNumber(ctx, Fn(toDouble(decimalDigits(*x, std::max(0, 14 - magnitude)))));
}

double ceilOf(double x) { return std::ceil(x); }
double floorOf(double x) { return std::floor(x); }

void oraPower(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto x = numberArg(ctx, argv[0]);
    if (!x) return;
    const auto y = numberArg(ctx, argv[1]);
    if (!y) return;
    if (*x < 0 && *y != std::trunc(*y)) return outOfRange(ctx, argv[1]);
    if (*x == 0 && *y < 0) return sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
    resultNumber(ctx, std::pow(*x, *y));
}

void oraSqrt(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto x = numberArg(ctx, argv[0]);
    if (!x) return;
    if (*x < 0) return outOfRange(ctx, argv[0]);
    resultNumber(ctx, std::sqrt(*x));
}

void oraLn(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto x = numberArg(ctx, argv[0]);
    if (!x) return;
    if (*x <= 0) return outOfRange(ctx, argv[0]);
    resultNumber(ctx, std::log(*x));
}

}  // namespace

void registerTextFunctions(sqlite3 *db, NlsSettings *nls) {
    struct Definition {
        const char *name;
        int minArgs;
        int maxArgs;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    // The rows of oracle_function_rows.h implemented here, and TRIM(... FROM ...)'s helper.
#define ORACLE_FUNCTION_text(sql, minArgs, maxArgs, implementation) {sql, minArgs, maxArgs, implementation},
#define ORACLE_FUNCTION_core(...)
#define ORACLE_FUNCTION_sqlite(...)
#define ORACLE_FUNCTION_translated(...)
#define ORACLE_FUNCTION_aggregate(...)
#define ORACLE_FUNCTION(oracle, sql, minArgs, maxArgs, arguments, result, emptyIsNull, home, implementation) \
    ORACLE_FUNCTION_##home(sql, minArgs, maxArgs, implementation)
    static constexpr Definition kFunctions[] = {
#include "platform/db/oracle/oracle_function_rows.h"
        {"ORA_TRIM_CHAR", 3, 3, oraTrimChar},
    };
#undef ORACLE_FUNCTION
#undef ORACLE_FUNCTION_text
#undef ORACLE_FUNCTION_core
#undef ORACLE_FUNCTION_sqlite
#undef ORACLE_FUNCTION_translated
#undef ORACLE_FUNCTION_aggregate
    for (const Definition &d : kFunctions) {
        for (int argc = d.minArgs; argc <= d.maxArgs; ++argc) {
            const int rc = sqlite3_create_function_v2(db, d.name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nls, d.fn,
                                                      nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                throw db::DbError::connection(std::string("cannot register SQL function ") + d.name + ": " +
                                              sqlite3_errstr(rc));
        }
    }
}

}  // namespace conferencia::oracle
