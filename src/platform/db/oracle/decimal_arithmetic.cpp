#include "platform/db/oracle/decimal_arithmetic.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/db_error.h"
#include "platform/db/oracle/nls_settings.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/number_precision.h"
#include "platform/text/number_text.h"

namespace conferencia::oracle {
namespace {

constexpr int kSignificant = 15;
// Powers of ten a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPowers = 22;
// Doubles at or above 2^53 are whole numbers.
constexpr double kWholeDoubles = 9007199254740992.0;
// The accumulator's bound: ten times it still fits 128 bits.
constexpr WideInteger kUnitsLimit = static_cast<WideInteger>(1000000000000000000LL) * 1000000000000000000LL;  // 1e36

WideInteger pow10Wide(int n) {
    WideInteger p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// floor(log10(m)) for a finite m > 0.
int decimalExponent(double m) {
    int e = static_cast<int>(std::floor(std::log10(m)));
    // log10 may round across a power of ten; the table settles it where it is exact.
    if (e >= 0 && e <= kExactPowers) {
        if (m < kPow10[e]) --e;
        else if (e < kExactPowers && m >= kPow10[e + 1]) ++e;
    }
    return e;
}

// Through the decimal text, for magnitudes past the exact powers of ten.
double roundedByText(double value, int places) {
    const int digits = places + decimalExponent(std::fabs(value)) + 1;
    if (digits <= 0) return 0.0;
    return text::parseNumber(text::formatScientific(value, std::min(digits, 17) - 1)).value_or(value);
}

// A double as the decimal units * 10^-scale it stands for, at a scale of at
// least minScale: the smallest such scale whose units give back the double,
// else its 15 significant digits. Empty when neither fits the accumulator.
// `exact` when that decimal has at most 15 significant digits, the digits a
// double carries: more, and the double is an approximation already.
struct Scaled {
    WideInteger units;
    int scale;
    bool exact;
};

constexpr double kCarriedLimit = 1e15;

// More than 15 significant digits in units (a whole number).
bool pastCarriedDigits(double units) {
    double u = std::fabs(units);
    if (u < kCarriedLimit) return false;
    while (u >= kCarriedLimit && std::fmod(u, 10) == 0) u /= 10;
    return u >= kCarriedLimit;
}

std::optional<Scaled> withMinScale(WideInteger whole, int minScale, bool exact) {
    if (minScale > 36) return std::nullopt;
    const WideInteger p = pow10Wide(minScale);
    if (whole != 0 && (whole > kUnitsLimit / p || whole < -kUnitsLimit / p)) return std::nullopt;
    return Scaled{whole * p, minScale, exact};
}

// A double below 10^-8 or so, its 15 significant digits past the powers of
// ten a double holds: through its text, "-d.dddddddddddddde-XX".
std::optional<Scaled> tinyDecimal(double x, int minScale) {
    const std::string t = text::formatScientific(x, kSignificant - 1);
    const std::size_t e = t.find('e');
    if (e == std::string::npos) return std::nullopt;
    WideInteger k = 0;
    for (std::size_t i = 0; i < e; ++i)
        if (t[i] >= '0' && t[i] <= '9') k = k * 10 + (t[i] - '0');
    if (x < 0) k = -k;
    const auto exponent = text::parseNumber(std::string_view(t).substr(e + 1));
    if (!exponent) return std::nullopt;
    int scale = kSignificant - 1 - static_cast<int>(*exponent);
    while (scale > minScale && k % 10 == 0) {
        k /= 10;
        --scale;
    }
    if (scale > 36 || minScale > 36) return std::nullopt;
    const bool exact = text::parseNumber(t) == x;
    if (scale >= minScale) return Scaled{k, scale, exact};
    return Scaled{k * pow10Wide(minScale - scale), minScale, exact};
}

std::optional<Scaled> scaledDecimal(double x, int minScale) {
    if (x == 0) return Scaled{0, minScale, true};
    const double m = std::fabs(x);
    if (m >= kWholeDoubles) {
        // Past 2^53 a double stands for the decimal of 15 digits that gives it
        // back (1e25 for 1e25, not its binary 10000000000000000905969664).
        const int shift = decimalExponent(m) - (kSignificant - 1);
        if (shift <= kExactPowers) {
            const double d = std::round(x / kPow10[shift]);
            if (d * kPow10[shift] == x) {
                if (shift + minScale > 36) return std::nullopt;
                return withMinScale(static_cast<WideInteger>(d) * pow10Wide(shift), minScale, true);
            }
        }
    }
    if (m >= kWholeDoubles || x == std::trunc(x)) {
        if (m >= 1e30) return std::nullopt;
        return withMinScale(static_cast<WideInteger>(x), minScale, m < kWholeDoubles);
    }
    for (int s = minScale; s <= kExactPowers; ++s) {
        const double v = x * kPow10[s];
        if (!(std::fabs(v) < kWholeDoubles)) break;
        const double k = std::round(v);
        if (k / kPow10[s] == x) return Scaled{static_cast<WideInteger>(k), s, !pastCarriedDigits(k)};
    }
    const int s = kSignificant - 1 - decimalExponent(m);
    if (s > kExactPowers) return tinyDecimal(x, minScale);
    if (s < 0 || s > kExactPowers) return std::nullopt;
    const WideInteger k = static_cast<WideInteger>(std::round(x * kPow10[s]));
    if (s >= minScale) return Scaled{k, s, false};
    if (minScale - s > 20) return std::nullopt;
    return Scaled{k * pow10Wide(minScale - s), minScale, false};
}

}  // namespace

double nearestDouble(WideInteger units, int scale) {
    const WideInteger magnitude = units < 0 ? -units : units;
    if (magnitude < static_cast<WideInteger>(kWholeDoubles) && scale <= kExactPowers)
        return static_cast<double>(units) / kPow10[scale];
    char digits[48];
    int n = 0;
    WideInteger rest = magnitude;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(rest % 10));
        rest /= 10;
    } while (rest != 0);
    std::string text = units < 0 ? "-" : "";
    while (n > 0) text += digits[--n];
    text += "e-" + std::to_string(scale);
    return conferencia::text::parseNumber(text).value_or(0);
}

double decimalRounded(double value, double reference) {
    if (value == 0 || !std::isfinite(value)) return value == 0 ? 0.0 : value;
    const double m = std::max(std::fabs(value), std::fabs(reference));
    const int places = kSignificant - 1 - decimalExponent(m);
    double r;
    if (places >= 0 && places <= kExactPowers) r = std::round(value * kPow10[places]) / kPow10[places];
    else if (places < 0 && places >= -kExactPowers) r = std::round(value / kPow10[-places]) * kPow10[-places];
    else r = roundedByText(value, places);
    return r == 0 ? 0.0 : r;
}

double decimalSum(double a, double b) { return decimalRounded(a + b, std::max(std::fabs(a), std::fabs(b))); }

double decimalDifference(double a, double b) { return decimalRounded(a - b, std::max(std::fabs(a), std::fabs(b))); }

double decimalProduct(double a, double b) { return decimalRounded(a * b); }

double decimalQuotient(double a, double b) {
    const double q = a / b;
    const double r = decimalRounded(q);
    // Each operand and the division itself err by at most 2^-53 of the value.
    return std::fabs(q - r) <= 3.5e-16 * std::fabs(r) ? r : q;
}

// --- DecimalAccumulator

WideInteger DecimalAccumulator::units() const {
    return static_cast<WideInteger>((static_cast<UnsignedWideInteger>(static_cast<std::uint64_t>(high_)) << 64) | low_);
}

void DecimalAccumulator::setUnits(WideInteger u) {
    low_ = static_cast<std::uint64_t>(u);
    high_ = static_cast<std::int64_t>(u >> 64);
}

bool DecimalAccumulator::rescale(int scale) {
    if (scale <= scale_) return true;
    const WideInteger p = pow10Wide(scale - scale_);
    const WideInteger u = units();
    if (scale - scale_ > 36 || u > kUnitsLimit / p || u < -kUnitsLimit / p) return false;
    setUnits(u * p);
    scale_ = scale;
    return true;
}

void DecimalAccumulator::goInexact() {
    inexact_ = true;
    binary_ = nearestDouble(units(), scale_);
    compensation_ = 0;
}

void DecimalAccumulator::addInexact(double value) {
    // Neumaier's compensated sum.
    const double t = binary_ + value;
    if (std::fabs(binary_) >= std::fabs(value)) compensation_ += (binary_ - t) + value;
    else compensation_ += (value - t) + binary_;
    binary_ = t;
}

void DecimalAccumulator::add(double value, int sign) {
    anyDouble_ = true;
    if (!inexact_) {
        const std::optional<Scaled> d = scaledDecimal(value, scale_);
        // At the accumulator's scale or above it: rescale() brings both to one scale.
        if (d && !d->exact) approximated_ = true;
        if (d && rescale(d->scale)) {
            const WideInteger term = d->units;
            const WideInteger sum = units() + (sign < 0 ? -term : term);
            if (sum <= kUnitsLimit && sum >= -kUnitsLimit) {
                setUnits(sum);
                return;
            }
        }
        goInexact();
    }
    addInexact(sign < 0 ? -value : value);
}

void DecimalAccumulator::add(std::int64_t value, int sign) {
    if (!inexact_) {
        if (scale_ <= 17) {
            const WideInteger term = static_cast<WideInteger>(value) * pow10Wide(scale_);
            const WideInteger sum = units() + (sign < 0 ? -term : term);
            if (sum <= kUnitsLimit && sum >= -kUnitsLimit) {
                setUnits(sum);
                return;
            }
        }
        goInexact();
    }
    addInexact(sign < 0 ? -static_cast<double>(value) : static_cast<double>(value));
}

double DecimalAccumulator::value() const {
    if (!inexact_) return nearestDouble(units(), scale_);
    return decimalRounded(binary_ + compensation_);
}

bool DecimalAccumulator::exact(WideInteger &units, int &scale) const {
    if (inexact_ || approximated_) return false;
    units = this->units();
    scale = scale_;
    return true;
}

bool DecimalAccumulator::integral(std::int64_t &sum) const {
    if (anyDouble_ || inexact_ || scale_ != 0) return false;
    const WideInteger u = units();
    if (u > INT64_MAX || u < INT64_MIN) return false;
    sum = static_cast<std::int64_t>(u);
    return true;
}

namespace {

constexpr const char *kInvalidNumber = "ORA-01722: invalid number";
constexpr const char *kNumericOverflow = "ORA-01426: numeric overflow";

// A numeric argument: numbers as they are, texts read whole as TO_NUMBER
// reads them. Sets ORA-01722 and returns empty for a text that is not a number.
std::optional<double> numberOf(sqlite3_context *ctx, sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return sqlite3_value_double(v);
        default: {
            const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const std::string_view text =
                p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
            if (auto n = parseSessionNumber(ctx, text)) return n;
            sqlite3_result_error(ctx, kInvalidNumber, -1);
            return std::nullopt;
        }
    }
}

void resultDouble(sqlite3_context *ctx, double r) {
    if (!withinNumberRange(r)) return sqlite3_result_error(ctx, kNumericOverflow, -1);
    sqlite3_result_double(ctx, r);
}

const std::string kFarApart = "resultado da soma " + std::string(kNotCarried) +
                              ": parcelas de grandezas distantes demais (mais de 36 dígitos entre elas) para somar com"
                              " exatidão";

// A text given to "+", "-" or SUM with more significant digits than a double
// carries, and not a whole number of 64 bits: read as a double, it would be
// rounded.
bool textPastCarriedDigits(sqlite3_value *v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const std::string_view text(p, static_cast<std::size_t>(sqlite3_value_bytes(v)));
    return numberTextPastCarriedDigits(text) && !wholeNumberText(text);
}

// A numeric argument's exact value added to `sum`: integers, whole texts of
// 64 bits as integers, the rest as `number` (the double it was read as).
void addExactly(DecimalAccumulator &sum, sqlite3_value *v, double number, int sign) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return sum.add(static_cast<std::int64_t>(sqlite3_value_int64(v)), sign);
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const std::string_view text(p, static_cast<std::size_t>(sqlite3_value_bytes(v)));
        if (numberTextPastCarriedDigits(text))
            if (const auto whole = wholeNumberText(text)) return sum.add(*whole, sign);
    }
    sum.add(number, sign);
}

void refuseText(sqlite3_context *ctx, sqlite3_value *v) {
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    refuseNumberText(ctx, std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v))));
}

}  // namespace

void resultDecimalSum(sqlite3_context *ctx, sqlite3_value *a, double aNumber, sqlite3_value *b, double bNumber, int sign) {
    for (sqlite3_value *v : {a, b})
        if (textPastCarriedDigits(v)) return refuseText(ctx, v);
    DecimalAccumulator sum{};
    addExactly(sum, a, aNumber, 1);
    addExactly(sum, b, bNumber, sign);
    WideInteger units = 0;
    int scale = 0;
    if (sum.exact(units, scale)) return resultScaledDecimal(ctx, units, scale, sum.onlyIntegers());
    if (!sum.approximated()) return sqlite3_result_error(ctx, kFarApart.c_str(), -1);
    resultDouble(ctx, sign < 0 ? decimalDifference(aNumber, bNumber) : decimalSum(aNumber, bNumber));
}

namespace {

enum class Operation { Add, Subtract, Multiply, Divide };

template <Operation op>
void arithmetic(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
    if constexpr (op != Operation::Divide) {
        if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
            const long long x = sqlite3_value_int64(argv[0]);
            const long long y = sqlite3_value_int64(argv[1]);
            long long r = 0;
            const bool overflow = op == Operation::Add        ? __builtin_add_overflow(x, y, &r)
                                  : op == Operation::Subtract ? __builtin_sub_overflow(x, y, &r)
                                                              : __builtin_mul_overflow(x, y, &r);
            if (!overflow) return sqlite3_result_int64(ctx, r);
        }
    }
    const auto a = numberOf(ctx, argv[0]);
    if (!a) return;
    const auto b = numberOf(ctx, argv[1]);
    if (!b) return;
    if constexpr (op == Operation::Add || op == Operation::Subtract)
        resultDecimalSum(ctx, argv[0], *a, argv[1], *b, op == Operation::Add ? 1 : -1);
    else if constexpr (op == Operation::Multiply) resultDouble(ctx, decimalProduct(*a, *b));
    else {
        if (*b == 0) return sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
        resultDouble(ctx, decimalQuotient(*a, *b));
    }
}

// The aggregate's state in SQLite's zeroed aggregate context.
struct SumState {
    DecimalAccumulator sum;
    std::int64_t count;
};

SumState *state(sqlite3_context *ctx, bool create) {
    return static_cast<SumState *>(sqlite3_aggregate_context(ctx, create ? static_cast<int>(sizeof(SumState)) : 0));
}

void step(sqlite3_context *ctx, sqlite3_value *v, int sign) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return;
    SumState *s = state(ctx, true);
    if (!s) return sqlite3_result_error_nomem(ctx);
    if (type == SQLITE_INTEGER) {
        s->sum.add(static_cast<std::int64_t>(sqlite3_value_int64(v)), sign);
    } else {
        if (textPastCarriedDigits(v)) return refuseText(ctx, v);
        const auto n = numberOf(ctx, v);
        if (!n) return;
        addExactly(s->sum, v, *n, sign);
    }
    s->count += sign;
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv) { step(ctx, argv[0], 1); }
void sumInverse(sqlite3_context *ctx, int, sqlite3_value **argv) { step(ctx, argv[0], -1); }

void sumValue(sqlite3_context *ctx) {
    const SumState *s = state(ctx, false);
    if (!s || s->count == 0) return sqlite3_result_null(ctx);
    std::int64_t whole = 0;
    if (s->sum.integral(whole)) return sqlite3_result_int64(ctx, whole);
    WideInteger units = 0;
    int scale = 0;
    if (s->sum.exact(units, scale)) return resultScaledDecimal(ctx, units, scale, s->sum.onlyIntegers());
    if (!s->sum.approximated()) return sqlite3_result_error(ctx, kFarApart.c_str(), -1);
    resultDouble(ctx, s->sum.value());
}

void avgValue(sqlite3_context *ctx) {
    const SumState *s = state(ctx, false);
    if (!s || s->count == 0) return sqlite3_result_null(ctx);
    resultDouble(ctx, decimalQuotient(s->sum.value(), static_cast<double>(s->count)));
}

}  // namespace

void registerDecimalArithmetic(sqlite3 *db, NlsSettings *nls) {
    struct Scalar {
        const char *name;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    static constexpr Scalar kScalars[] = {
        {"ORA_ADD", arithmetic<Operation::Add>},
        {"ORA_SUB", arithmetic<Operation::Subtract>},
        {"ORA_MUL", arithmetic<Operation::Multiply>},
        {"ORA_DIV", arithmetic<Operation::Divide>},
    };
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Scalar &s : kScalars) {
        const int rc = sqlite3_create_function_v2(db, s.name, 2, kFlags, nls, s.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw db::DbError::connection(std::string("cannot register SQL function ") + s.name + ": " + sqlite3_errstr(rc));
    }
    struct Aggregate {
        const char *name;
        void (*value)(sqlite3_context *);
    };
    static constexpr Aggregate kAggregates[] = {{"ORA_SUM", sumValue}, {"ORA_AVG", avgValue}};
    for (const Aggregate &a : kAggregates) {
        const int rc = sqlite3_create_window_function(db, a.name, 1, kFlags, nls, sumStep, a.value, a.value,
                                                      sumInverse, nullptr);
        if (rc != SQLITE_OK)
            throw db::DbError::connection(std::string("cannot register SQL function ") + a.name + ": " + sqlite3_errstr(rc));
    }
}

}  // namespace conferencia::oracle
