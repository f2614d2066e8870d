#include "platform/db/oracle/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text/number_text.h"

namespace conferencia::oracle {
namespace {

constexpr int kSignificant = 15;
constexpr int kMaxPlaces = 340;

// Adds one unit to the last digit of a digit string; returns true when the
// carry ran past the first digit (the string then starts with an extra "1").
bool incrementDigits(std::string &digits) {
    for (std::size_t k = digits.size(); k-- > 0;) {
        if (digits[k] != '9') {
            ++digits[k];
            return false;
        }
        digits[k] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

}  // namespace

DecimalDigits decimalDigits(double value, int decimals, bool truncate) {
    DecimalDigits out;
    const int fractionCount = decimals > 0 ? decimals : 0;
    // A double shows no digit beyond the 340th place on either side of the
    // point: more places change nothing but the zeros appended (and must not
    // overflow the sums below).
    decimals = std::clamp(decimals, -kMaxPlaces, kMaxPlaces);
    out.fraction.assign(static_cast<std::size_t>(fractionCount), '0');
    if (value == 0 || !std::isfinite(value)) return out;

    const std::string buf = text::formatScientific(std::fabs(value), kSignificant - 1);
    std::string digits;
    const char *p = buf.c_str();
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    int pointPos = std::atoi(p + 1) + 1;  // digits before the decimal point

    const int keep = pointPos + decimals;
    if (keep < 0) return out;
    if (keep < static_cast<int>(digits.size())) {
        const bool roundUp = !truncate && digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (roundUp && incrementDigits(digits)) ++pointPos;
        if (digits.empty()) return out;
    }

    std::string integer;
    std::string fraction;
    if (pointPos <= 0) {
        integer = "0";
        fraction.assign(static_cast<std::size_t>(-pointPos), '0');
        fraction += digits;
    } else if (pointPos >= static_cast<int>(digits.size())) {
        integer = digits;
        integer.append(static_cast<std::size_t>(pointPos) - digits.size(), '0');
    } else {
        integer = digits.substr(0, static_cast<std::size_t>(pointPos));
        fraction = digits.substr(static_cast<std::size_t>(pointPos));
    }
    const std::size_t nz = integer.find_first_not_of('0');
    integer = nz == std::string::npos ? "0" : integer.substr(nz);
    fraction.resize(static_cast<std::size_t>(fractionCount), '0');

    out.integer = integer;
    out.fraction = fraction;
    out.negative = value < 0 && (integer != "0" || fraction.find_first_not_of('0') != std::string::npos);
    return out;
}

double toDouble(const DecimalDigits &d) {
    std::string text = d.negative ? "-" : "";
    text += d.integer;
    if (!d.fraction.empty()) text += "." + d.fraction;
    return conferencia::text::parseNumber(text).value_or(0);
}

std::string plainNumberText(double value, char decimal) {
    if (value == 0) return "0";
    // Enough places for all 15 significant digits, then trailing zeros off.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    DecimalDigits d = decimalDigits(value, std::max(0, kSignificant - 1 - magnitude));
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    std::string out = d.negative ? "-" : "";
    if (d.integer != "0" || d.fraction.empty()) out += d.integer;
    if (!d.fraction.empty()) out += decimal + d.fraction;
    return out;
}

bool isNumberPicture(std::string_view format) {
    std::string_view rest = format;
    if (rest.size() >= 2 && (rest[0] == 'F' || rest[0] == 'f') && (rest[1] == 'M' || rest[1] == 'm'))
        rest.remove_prefix(2);
    if (rest.empty()) return false;
    for (char c : rest)
        if (c != '9' && c != '0' && c != ',' && c != '.' && c != 'G' && c != 'g' && c != 'D' && c != 'd') return false;
    return true;
}

std::optional<std::string> formatNumberPicture(double value, std::string_view picture) {
    if (!isNumberPicture(picture)) return std::nullopt;
    bool fillMode = false;
    if (picture.size() >= 2 && (picture[0] == 'F' || picture[0] == 'f')) {
        fillMode = true;
        picture.remove_prefix(2);
    }
    std::string intSlots;   // '9', '0' and ','
    std::string fracSlots;  // '9' and '0'
    bool afterPoint = false;
    for (char c : picture) {
        const char slot = (c == 'G' || c == 'g') ? ',' : (c == 'D' || c == 'd') ? '.' : c;
        if (slot == '.') {
            if (afterPoint) return std::nullopt;
            afterPoint = true;
        } else if (afterPoint) {
            if (slot == ',') return std::nullopt;
            fracSlots += slot;
        } else {
            intSlots += slot;
        }
    }

    const DecimalDigits d = decimalDigits(value, static_cast<int>(fracSlots.size()));
    int digitSlots = 0;
    int firstZero = -1;
    for (char c : intSlots) {
        if (c == ',') continue;
        if (c == '0' && firstZero < 0) firstZero = digitSlots;
        ++digitSlots;
    }
    const int mandatory = firstZero < 0 ? 0 : digitSlots - firstZero;
    std::string digits = d.integer == "0" ? "" : d.integer;
    if (static_cast<int>(digits.size()) > digitSlots)
        return std::string(picture.size() + 1, '#');
    // Zero with no fraction places still shows one digit.
    if (digits.empty() && mandatory == 0 && fracSlots.empty()) {
        if (digitSlots == 0) return std::string(picture.size() + 1, '#');
        digits = "0";
    }
    const int printed = std::max(static_cast<int>(digits.size()), mandatory);
    const int firstPrinted = digitSlots - printed;

    std::string blanks;
    std::string body;
    int slot = 0;
    for (char c : intSlots) {
        if (c == ',') {
            if (slot > firstPrinted) body += ',';
            else blanks += ' ';
            continue;
        }
        if (slot < firstPrinted) {
            blanks += ' ';
        } else {
            const int fromRight = digitSlots - 1 - slot;
            body += fromRight < static_cast<int>(digits.size()) ? digits[digits.size() - 1 - fromRight] : '0';
        }
        ++slot;
    }
    if (afterPoint) {
        std::string fraction = d.fraction;
        if (fillMode) {
            // FM drops the trailing zeros that stand in "9" places.
            while (!fraction.empty() && fracSlots[fraction.size() - 1] == '9' && fraction.back() == '0')
                fraction.pop_back();
        }
        body += '.';
        body += fraction;
    }
    if (fillMode) return (d.negative ? "-" : "") + body;
    return blanks + (d.negative ? '-' : ' ') + body;
}

std::optional<double> parseNumber(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return std::nullopt;
    const std::string s(text.substr(b, e - b));
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    return conferencia::text::parseNumber(s);
}

}  // namespace conferencia::oracle
