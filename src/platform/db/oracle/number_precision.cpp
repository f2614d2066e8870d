#include "platform/db/oracle/number_precision.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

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

bool numberTextPastCarriedDigits(std::string_view text) {
    int digits = 0, pendingZeros = 0;
    bool started = false;
    for (const char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c < '0' || c > '9') continue;
        if (c == '0') {
            if (started) ++pendingZeros;
            continue;
        }
        started = true;
        digits += pendingZeros + 1;
        pendingZeros = 0;
    }
    return digits > kCarriedDigits;
}

std::optional<std::int64_t> wholeNumberText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void refuseNumberText(sqlite3_context *ctx, std::string_view text) {
    const std::string message = "número '" + std::string(text) + "' " + std::string(kNotCarried) +
                                ", que lê textos de até 15 dígitos significativos ou inteiros de até 19 dígitos (o"
                                " NUMBER do Oracle guarda 38)";
    sqlite3_result_error(ctx, message.c_str(), -1);
}

}  // namespace conferencia::oracle
