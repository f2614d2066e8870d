#include "platform/grid/display_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/db/query.h"
#include "platform/text/number_text.h"

namespace conferencia::grid {
namespace {

void incrementDigits(std::string &digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') { ++digits[i]; return; }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Keeps `keep` leading digits, rounding half away from zero on the next one.
std::string roundDigits(const std::string &digits, size_t keep) {
    if (keep >= digits.size()) return digits + std::string(keep - digits.size(), '0');
    std::string kept = digits.substr(0, keep);
    if (digits[keep] >= '5') {
        if (kept.empty()) kept = "0";
        incrementDigits(kept);
    }
    return kept.empty() ? "0" : kept;
}

// The value rounded to `decimals` places through its fifteen significant
// decimal digits, so 1.005 rounds as the 1.005 the user sees and not as
// the binary 1.00499999...
DecimalNumber decimalDigits(double value, int decimals) {
    DecimalNumber n = significantDigits(value);
    rescale(n, decimals);
    return n;
}

std::string groupDigits(const std::string &digits, bool grouping, const std::string &separator) {
    if (!grouping || separator.empty() || digits.size() <= 3) return digits;
    std::string out;
    size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        out += separator;
        out.append(digits, i, 3);
    }
    return out;
}

std::string layout(DecimalNumber n, const DisplayFormat &format, const NumberSeparators &separators) {
    rescale(n, format.maxDecimals);
    std::string &d = n.digits;
    size_t scale = static_cast<size_t>(n.scale);
    if (d.size() < scale + 1) d.insert(0, scale + 1 - d.size(), '0');
    std::string integer = d.substr(0, d.size() - scale);
    std::string fraction = d.substr(d.size() - scale);
    bool zero = integer.find_first_not_of('0') == std::string::npos &&
                fraction.find_first_not_of('0') == std::string::npos;
    while (fraction.size() > static_cast<size_t>(format.minDecimals) && fraction.back() == '0') fraction.pop_back();
    size_t firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? std::string() : integer.substr(firstNonZero);
    if (integer.size() < static_cast<size_t>(format.minIntegerDigits))
        integer.insert(0, static_cast<size_t>(format.minIntegerDigits) - integer.size(), '0');

    std::string out;
    if (n.negative && !zero) out += '-';
    out += format.prefix;
    out += groupDigits(integer, format.grouping, separators.group);
    if (!fraction.empty()) {
        out += separators.decimal;
        out += fraction;
    }
    out += format.suffix;
    return out;
}

}  // namespace

DecimalNumber significantDigits(double value) {
    DecimalNumber n;
    n.negative = std::signbit(value);
    const std::string text = text::formatScientific(std::fabs(value), 14);  // "4.00000000000000e+04"
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') n.digits += text[i];
    n.scale = 14 - std::atoi(text.c_str() + e + 1);
    if (n.scale < 0) {
        n.digits.append(static_cast<size_t>(-n.scale), '0');
        n.scale = 0;
    }
    return n;
}

DecimalNumber integerDigits(int64_t units, int scale) {
    DecimalNumber n;
    n.negative = units < 0;
    // Via unsigned so the most negative value has a magnitude too.
    const uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    n.digits = std::to_string(magnitude);
    n.scale = scale;
    return n;
}

void rescale(DecimalNumber &n, int scale) {
    if (n.scale < scale) {
        n.digits.append(static_cast<size_t>(scale - n.scale), '0');
    } else if (n.scale > scale) {
        const size_t drop = static_cast<size_t>(n.scale - scale);
        if (n.digits.size() < drop) n.digits.insert(0, drop - n.digits.size(), '0');
        n.digits = roundDigits(n.digits, n.digits.size() - drop);
    }
    n.scale = scale;
}

DisplayFormat parseDisplayFormat(std::string_view text) {
    DisplayFormat f;
    int integerZeros = 0;
    size_t section = text.find(';');
    if (section != std::string_view::npos) text = text.substr(0, section);

    enum class Place { Prefix, Integer, Fraction, Suffix } place = Place::Prefix;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\'' || c == '"') {
            size_t close = text.find(c, i + 1);
            std::string_view literal = text.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
            if (place == Place::Prefix) f.prefix += literal; else { f.suffix += literal; place = Place::Suffix; }
            if (close == std::string_view::npos) break;
            i = close;
            continue;
        }
        bool placeholder = c == '0' || c == '#';
        if (place == Place::Suffix) { f.suffix += c; continue; }
        if (placeholder) {
            if (place == Place::Prefix) place = Place::Integer;
            f.numeric = true;
            if (place == Place::Integer) {
                if (c == '0') ++integerZeros;
            } else {
                ++f.maxDecimals;
                if (c == '0') f.minDecimals = f.maxDecimals;
            }
        } else if (c == ',' && place != Place::Fraction) {
            f.grouping = true;
            if (place == Place::Prefix) place = Place::Integer;
        } else if (c == '.' && place != Place::Fraction && place != Place::Suffix) {
            place = Place::Fraction;
            f.numeric = true;
        } else if (place == Place::Prefix) {
            f.prefix += c;
        } else {
            f.suffix += c;
            place = Place::Suffix;
        }
    }
    f.minIntegerDigits = integerZeros;
    if (!f.numeric) {
        f.grouping = false;
        f.suffix.clear();
    }
    return f;
}

std::string formatNumber(double value, const DisplayFormat &format, const NumberSeparators &separators) {
    if (!std::isfinite(value)) return {};
    if (!format.numeric) return format.prefix + formatPlainNumber(value, separators);
    return layout(decimalDigits(value, format.maxDecimals), format, separators);
}

std::string formatCents(int64_t cents, const DisplayFormat &format, const NumberSeparators &separators) {
    if (!format.numeric) {
        DisplayFormat money = parseDisplayFormat(",0.00");
        money.prefix = format.prefix;
        return layout(integerDigits(cents, 2), money, separators);
    }
    return layout(integerDigits(cents, 2), format, separators);
}

std::string formatInteger(int64_t value, bool grouping, const NumberSeparators &separators) {
    DisplayFormat f;
    f.numeric = true;
    f.grouping = grouping;
    return layout(integerDigits(value, 0), f, separators);
}

std::string formatPlainNumber(double value, const NumberSeparators &separators) {
    std::string text = db::formatNumber(value);
    size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, separators.decimal);
    return text;
}

int64_t toCents(double value) {
    if (!std::isfinite(value)) return 0;
    double scaled = value * 100;
    // Ties and huge values go through the decimal digits so that sums agree
    // with what the cells show (1.005 is shown and added as 1.01).
    double fraction = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(scaled) < 9e15 && std::fabs(fraction - 0.5) > 1e-6) return std::llround(scaled);
    if (std::fabs(scaled) >= 9.2e18) return value < 0 ? INT64_MIN + 1 : INT64_MAX;
    DecimalNumber d = decimalDigits(value, 2);
    int64_t magnitude = std::stoll(d.digits);
    return d.negative ? -magnitude : magnitude;
}

}  // namespace conferencia::grid
