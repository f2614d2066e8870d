#include "platform/db/oracle/number_picture.h"

#include <cmath>
#include <cstdio>

#include "platform/db/oracle/number_format.h"

namespace conferencia::oracle {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string unsupported(std::string_view picture) {
    return "ORA-01481: invalid number format model: \"" + std::string(picture) + "\" is not supported";
}

}  // namespace

std::optional<std::string> formatNumberModel(double value, std::string_view picture, const NumberCharacters &chars,
                                             std::string &error) {
    std::string upper(picture);
    for (char &c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    std::string_view rest = upper;
    bool fill = false, leadingSign = false, blankZero = false, local = false;
    std::string currency;
    // Elements before the digits, in any order.
    for (bool more = true; more && !rest.empty();) {
        more = true;
        if (startsWith(rest, "FM")) fill = true, rest.remove_prefix(2);
        else if (rest[0] == 'S') leadingSign = true, rest.remove_prefix(1);
        else if (rest[0] == 'B') blankZero = true, rest.remove_prefix(1);
        else if (rest[0] == '$' && currency.empty()) currency = "$", rest.remove_prefix(1);
        else if (rest[0] == 'L' && currency.empty()) currency = std::string(chars.currency), local = true, rest.remove_prefix(1);
        else more = false;
    }
    // Elements after them.
    enum class Trailing { None, Sign, Minus, Brackets } trailing = Trailing::None;
    bool scientific = false;
    if (endsWith(rest, "MI")) trailing = Trailing::Minus, rest.remove_suffix(2);
    else if (endsWith(rest, "PR")) trailing = Trailing::Brackets, rest.remove_suffix(2);
    else if (endsWith(rest, "S") && !leadingSign) trailing = Trailing::Sign, rest.remove_suffix(1);
    if (endsWith(rest, "EEEE")) scientific = true, rest.remove_suffix(4);
    // V: the digits after it are places the value is multiplied into.
    std::string digits(rest);
    double scaled = value;
    if (const std::size_t v = digits.find('V'); v != std::string::npos) {
        const std::string after = digits.substr(v + 1);
        if (after.find_first_not_of("90") != std::string::npos || digits.find_first_of(".D") != std::string::npos)
            return error = unsupported(picture), std::nullopt;
        scaled = value * std::pow(10.0, static_cast<double>(after.size()));
        digits = digits.substr(0, v) + after;
    }
    if (digits.empty() || !isNumberPicture(digits)) return error = unsupported(picture), std::nullopt;
    // Without FM, Oracle pads L to a width of its own: refused rather than guessed.
    if (local && !fill)
        return error = unsupported(picture) + " (L needs FM here)", std::nullopt;

    double magnitude = std::fabs(scaled);
    std::string exponent;
    if (scientific) {
        // One digit before the point; the mantissa rounded to the picture.
        int e = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
        const std::size_t point = digits.find_first_of(".D");
        const int places = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
        double mantissa = magnitude == 0 ? 0 : magnitude / std::pow(10.0, e);
        if (magnitude != 0 && toDouble(decimalDigits(mantissa, places)) >= 10.0) {
            ++e;
            mantissa = magnitude / std::pow(10.0, e);
        }
        magnitude = mantissa;
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        exponent = buf;
    }
    const auto core = formatNumberPicture(magnitude, (fill ? "FM" : "") + digits);
    if (!core) return error = unsupported(picture), std::nullopt;
    if (core->find('#') != std::string::npos) return std::string(picture.size() + 1, '#');
    // Without FM the core is blanks, a blank sign place and the digits.
    std::size_t start = 0;
    while (start < core->size() && (*core)[start] == ' ') ++start;
    const std::string blanks = fill || start == 0 ? std::string() : core->substr(0, start - 1);
    std::string body = core->substr(start) + exponent;
    if (digits.find_first_of("GD") != std::string::npos)
        for (char &c : body) c = c == ',' ? chars.group : c == '.' ? chars.decimal : c;

    // The sign shows only for a value that is not zero as written.
    const bool negative = scaled < 0 && body.find_first_of("123456789") != std::string::npos;
    const std::string blank = fill ? "" : " ";
    std::string left, right;
    if (leadingSign) left = negative ? "-" : "+";
    else if (trailing == Trailing::Sign) right = negative ? "-" : "+";
    else if (trailing == Trailing::Minus) right = negative ? "-" : blank;
    else if (trailing == Trailing::Brackets) left = negative ? "<" : blank, right = negative ? ">" : blank;
    else left = negative ? "-" : blank;
    std::string out = blanks + left + currency + body + right;
    if (blankZero && scaled == 0) out.assign(out.size(), ' ');
    return out;
}

}  // namespace conferencia::oracle
