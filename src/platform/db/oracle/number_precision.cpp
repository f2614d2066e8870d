#include "platform/db/oracle/number_precision.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "platform/db/oracle/number_format.h"

namespace conferencia::oracle {
namespace {

constexpr WideInteger kCarriedLimit = 1000000000000000LL;  // 10^15

WideInteger magnitudeOf(WideInteger v) { return v < 0 ? -v : v; }

}  // namespace

std::string scaledDecimalText(WideInteger units, int scale) {
    std::string digits;
    WideInteger rest = magnitudeOf(units);
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
        rest /= 10;
    } while (rest != 0);
    if (scale < 0) digits.append(static_cast<std::size_t>(-scale), '0');
    else if (scale > 0) {
        if (digits.size() <= static_cast<std::size_t>(scale))
            digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
    }
    return units < 0 ? "-" + digits : digits;
}

void resultScaledDecimal(sqlite3_context *ctx, WideInteger units, int scale, bool preferInteger) {
    WideInteger significant = magnitudeOf(units);
    int trailingZeros = 0;
    while (significant != 0 && significant % 10 == 0) {
        significant /= 10;
        ++trailingZeros;
    }
    if (trailingZeros >= scale) {
        WideInteger whole = units;
        for (int k = 0; k < scale; ++k) whole /= 10;
        // Past 15 digits a whole double would print in exponent form.
        if ((preferInteger || magnitudeOf(whole) >= kCarriedLimit) && whole >= INT64_MIN && whole <= INT64_MAX)
            return sqlite3_result_int64(ctx, static_cast<std::int64_t>(whole));
    }
    if (significant < kCarriedLimit) {
        const double r = nearestDouble(units, scale);
        if (!withinNumberRange(r)) return sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
        return sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
    }
    const std::string message = "resultado " + scaledDecimalText(units, scale) + " " + std::string(kNotCarried) +
                                std::string(kCarriedLimitWords);
    sqlite3_result_error(ctx, message.c_str(), -1);
}

std::string carriedLiteral(std::string_view literal) {
    // digits [. digits] [e [+-] digits], as the tokenizer reads a number.
    std::string digits;  // integer and fraction digits, no point
    int pointAt = -1;
    std::size_t i = 0;
    for (; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '.') pointAt = static_cast<int>(digits.size());
        else if (c >= '0' && c <= '9') digits += c;
        else break;
    }
    long exponent = 0;
    if (i < literal.size()) {
        bool negative = false;
        ++i;  // the 'e'
        if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) negative = literal[i++] == '-';
        for (; i < literal.size(); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (literal[i] - '0');
        if (negative) exponent = -exponent;
    }
    // value = 0.digits * 10^(integerDigits)
    long integerDigits = (pointAt < 0 ? static_cast<long>(digits.size()) : pointAt) + exponent;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return std::string(literal);
    const std::size_t last = digits.find_last_not_of('0');
    if (last - first + 1 <= static_cast<std::size_t>(kCarriedDigits)) return std::string(literal);
    // Whole when every significant digit lies before the point.
    if (static_cast<long>(last) >= integerDigits || integerDigits - static_cast<long>(first) > 19) return {};
    std::string whole = digits.substr(first, static_cast<std::size_t>(integerDigits) - first);
    whole.append(static_cast<std::size_t>(integerDigits) - first - whole.size(), '0');
    if (whole.size() == 19 && whole > "9223372036854775807") return {};
    return whole;
}

std::string literalNotCarried(std::string_view literal) {
    return "literal numérico " + std::string(literal) + " " + std::string(kNotCarried) + std::string(kCarriedLimitWords);
}

}  // namespace conferencia::oracle
