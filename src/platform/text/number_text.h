#pragma once
// Numbers as data text, whatever the process's locale. A window (Qt's
// application object) or a host calls setlocale(LC_ALL, ""), and under
// pt_BR.UTF-8 strtod, atof, std::stod, std::to_string(double) and printf's
// %f/%e/%g read and write "1234,56". Every conversion between a number and
// the text of a statement, a file, a cell or a parameter goes through here;
// only what a person reads or types follows the regional format (Qt's
// QLocale). Header-only so that the server extension can use it too.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <locale.h>
#include <optional>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <system_error>

namespace conferencia::text {

namespace detail {

/// The C locale, made once and never freed (it outlives every caller).
inline locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

inline std::string formatted(double value, std::chars_format format, int precision) {
    char buffer[400];  // %.17f of the largest double has 309 digits before the point
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (error != std::errc()) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    return std::string(buffer, end);
}

}  // namespace detail

/// printf's "%.*e" in the C locale: "1.234560e+03".
inline std::string formatScientific(double value, int precision) {
    return detail::formatted(value, std::chars_format::scientific, precision);
}

/// printf's "%.*f" in the C locale: "1234.560". Precision is capped at 40
/// places, more than a double holds.
inline std::string formatFixed(double value, int precision) {
    return detail::formatted(value, std::chars_format::fixed, precision > 40 ? 40 : precision);
}

/// printf's "%.*g" in the C locale: "1234.56", "1e+20".
inline std::string formatGeneral(double value, int precision) {
    return detail::formatted(value, std::chars_format::general, precision);
}

/// The shortest text that reads back as the same double: "0.1", "1e+20".
inline std::string formatShortest(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    return std::string(buffer, end);
}

/// strtod in the C locale: reads a number at the start of `text` ('.' as the
/// decimal point, optional sign, exponent, leading white space skipped) and
/// sets `used` to the bytes read, 0 when there is no number. Out of range
/// gives ±HUGE_VAL or 0, as strtod does. Reads by length: the text needs no
/// terminator and a NUL inside it ends the number.
inline double parseNumberPrefix(std::string_view text, std::size_t &used) {
    const std::string copy(text.substr(0, text.find('\0')));
    char *end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, detail::cLocale());
    used = static_cast<std::size_t>(end - copy.c_str());
    return value;
}

/// The whole of `text` as a number written with '.', as strtod reads it in
/// the C locale; nothing when any of it is left over or when it is empty.
/// Infinities and NaN are read as strtod reads them; callers that take only
/// finite values check std::isfinite.
inline std::optional<double> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t used = 0;
    const double value = parseNumberPrefix(text, used);
    if (used == 0 || used != text.size()) return std::nullopt;
    return value;
}

}  // namespace conferencia::text
