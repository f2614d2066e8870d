#include "platform/db/oracle/number_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/number_words.h"
#include "platform/text/number_text.h"
#include "platform/text/utf8.h"

namespace conferencia::oracle {
namespace {

constexpr const char *kBadModel = "ORA-01481: invalid number format model";
// RN writes Roman numerals right-aligned in fifteen places.
constexpr std::size_t kRomanWidth = 15;
// TM writes fixed notation up to this many characters, scientific beyond.
constexpr std::size_t kTextMinimumWidth = 64;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// A decimal digit string in base 16, upper-case digits.
std::string hexOf(std::string decimal) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    while (!(decimal.size() == 1 && decimal[0] == '0')) {
        std::string quotient;
        int rest = 0;
        for (char c : decimal) {
            rest = rest * 10 + (c - '0');
            if (!quotient.empty() || rest >= 16) quotient += static_cast<char>('0' + rest / 16);
            rest %= 16;
        }
        out.insert(out.begin(), kHex[rest]);
        decimal = quotient.empty() ? "0" : quotient;
    }
    return out.empty() ? "0" : out;
}

// "1.2345E+03" with as few mantissa digits as the value needs (TME), the
// exponent with two digits at least.
std::string textMinimumScientific(double value, char decimal) {
    if (value == 0) return "0E+00";
    const std::string s = text::formatScientific(std::fabs(value), 14);
    const std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    for (char &c : mantissa)
        if (c == '.') c = decimal;
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return (value < 0 ? "-" : "") + mantissa + "E" + (exponent < 0 ? "-" : "+") + digits;
}

std::string_view moneyText(NumberModel::Money money, const NumberCharacters &chars) {
    switch (money) {
        case NumberModel::Money::Dollar: return "$";
        case NumberModel::Money::Local: return chars.currency;
        case NumberModel::Money::Iso: return chars.isoCurrency;
        case NumberModel::Money::Dual: return chars.dualCurrency;
        case NumberModel::Money::None: break;
    }
    return {};
}

bool isMoney(char c) { return c == '$' || c == 'L' || c == 'C' || c == 'U'; }
NumberModel::Money moneyOf(char c) {
    return c == '$' ? NumberModel::Money::Dollar
           : c == 'L' ? NumberModel::Money::Local
           : c == 'C' ? NumberModel::Money::Iso
                      : NumberModel::Money::Dual;
}

std::string formatDigits(double value, const NumberModel &m, const NumberCharacters &chars) {
    const std::string overflow(static_cast<std::size_t>(m.width) + 1, '#');
    const double scaled = m.scale ? value * std::pow(10.0, m.scale) : value;
    // Infinity (and a scale past the doubles) is '#' all along, as Oracle writes it.
    if (!std::isfinite(scaled)) return overflow;
    double magnitude = std::fabs(scaled);
    std::string exponent, exponentBlank;
    if (m.scientific) {
        // One digit before the point; the mantissa rounded to the model.
        int e = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
        const std::size_t point = m.digits.find_first_of(".D");
        const int places = point == std::string::npos ? 0 : static_cast<int>(m.digits.size() - point - 1);
        double mantissa = magnitude == 0 ? 0 : magnitude / std::pow(10.0, e);
        if (magnitude != 0 && toDouble(decimalDigits(mantissa, places)) >= 10.0) {
            ++e;
            mantissa = magnitude / std::pow(10.0, e);
        }
        magnitude = mantissa;
        std::string digits = std::to_string(e < 0 ? -e : e);
        if (digits.size() < 2) digits.insert(digits.begin(), '0');
        exponent = std::string("E") + (e < 0 ? '-' : '+') + digits;
        // The exponent has three places: a two-digit one leaves a blank before the number.
        if (!m.fill && digits.size() == 2) exponentBlank = " ";
    }
    std::string picture = (m.fill ? "FM" : "") + m.digits;
    if (m.scientific) {
        // The mantissa always shows its digit before the point, zero too.
        const std::size_t point = picture.find_first_of(".D");
        const std::size_t last = picture.find_last_of('9', point == std::string::npos ? picture.npos : point);
        if (last != std::string::npos) picture[last] = '0';
    }
    const auto core = formatNumberPicture(magnitude, picture);
    if (!core || core->find('#') != std::string::npos) return overflow;
    // Without FM the core is blanks, a blank sign place and the digits.
    std::size_t start = 0;
    while (start < core->size() && (*core)[start] == ' ') ++start;
    std::string blanks = m.fill || start == 0 ? std::string() : core->substr(0, start - 1);
    std::string body = core->substr(start);
    // The sign shows only for a value that is not zero as written.
    const bool nonZero = body.find_first_of("123456789") != std::string::npos;
    const bool negative = scaled < 0 && nonZero;
    if (m.blankZero && !m.scientific) {
        // B: blanks for an integer part of zero (the core writes '.' for the point).
        const std::size_t end = std::min(body.find('.'), body.size());
        if (body.substr(0, end).find_first_of("123456789") == std::string::npos) {
            if (!m.fill) blanks.append(end, ' ');
            body.erase(0, end);
        }
    }
    if (m.nlsCharacters)
        for (char &c : body) c = c == ',' ? chars.group : c == '.' ? chars.decimal : c;
    body += exponent;
    const std::string blank = m.fill ? "" : " ";
    std::string left, right;
    switch (m.sign) {
        case NumberModel::Sign::LeadingS: left = negative ? "-" : "+"; break;
        case NumberModel::Sign::TrailingS: right = negative ? "-" : "+"; break;
        case NumberModel::Sign::Minus: right = negative ? "-" : blank; break;
        case NumberModel::Sign::Brackets: left = negative ? "<" : blank, right = negative ? ">" : blank; break;
        case NumberModel::Sign::Default: left = negative ? "-" : blank; break;
    }
    const std::string money(moneyText(m.money, chars));
    std::string out = exponentBlank + blanks;
    out += m.moneyTrailing ? left + body + money + right : left + money + body + right;
    if (m.blankZero && !nonZero) out.assign(m.fill ? 0 : text::characterCount(out), ' ');
    return out;
}

}  // namespace

std::optional<NumberModel> parseNumberModel(std::string_view model, std::string &error) {
    NumberModel m;
    m.width = static_cast<int>(model.size());
    const std::string upper = upperAscii(model);
    std::string_view rest = upper;
    auto bad = [&]() -> std::optional<NumberModel> {
        error = kBadModel;
        return std::nullopt;
    };
    // Elements before the digits, in any order, each once.
    for (bool more = true; more && !rest.empty();) {
        if (startsWith(rest, "FM") && !m.fill) m.fill = true, rest.remove_prefix(2);
        else if (rest[0] == 'S' && m.sign == NumberModel::Sign::Default) m.sign = NumberModel::Sign::LeadingS, rest.remove_prefix(1);
        else if (rest[0] == 'B' && !m.blankZero) m.blankZero = true, rest.remove_prefix(1);
        else if (isMoney(rest[0]) && m.money == NumberModel::Money::None) m.money = moneyOf(rest[0]), rest.remove_prefix(1);
        else more = false;
    }
    const std::size_t at = upper.size() - rest.size();  // where the body starts in `model`
    const bool plain = m.sign == NumberModel::Sign::Default && !m.blankZero && m.money == NumberModel::Money::None;
    if (startsWith(rest, "TM")) {
        if (!plain || (rest != "TM" && rest != "TM9" && rest != "TME")) return bad();
        m.kind = NumberModel::Kind::TextMinimum;
        m.scientific = rest == "TME";
        return m;
    }
    if (rest == "RN") {
        if (!plain) return bad();
        m.kind = NumberModel::Kind::Roman;
        m.lowerCase = model[at] == 'r';
        return m;
    }
    if (rest.find('X') != std::string_view::npos) {
        // Only zeros and FM may come before X; nothing after it.
        const std::size_t x = rest.find('X');
        if (!plain || rest.find_first_not_of('0') != x || rest.find_first_not_of('X', x) != std::string_view::npos)
            return bad();
        m.kind = NumberModel::Kind::Hex;
        m.hexZeros = x > 0;
        m.lowerCase = model[at + x] == 'x';
        m.digits = std::string(rest);
        return m;
    }
    // The digits: 9 0 , . G D and V.
    bool point = false, scaledPart = false, anyDigit = false;
    std::size_t i = 0;
    for (; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '9' || c == '0') {
            anyDigit = true;
            if (scaledPart) ++m.scale;
            else m.digits += c;
            continue;
        }
        if (c == ',' || c == 'G') {
            if (m.digits.empty() || point || scaledPart) return bad();
        } else if (c == '.' || c == 'D') {
            if (point || scaledPart) return bad();
            point = true;
        } else if (c == 'V') {
            if (point || scaledPart) return bad();
            scaledPart = true;
            continue;
        } else {
            break;
        }
        m.digits += c;
    }
    if (!anyDigit) return bad();
    // V: the places after it are digits of the scaled value.
    m.digits.append(static_cast<std::size_t>(m.scale), '9');
    if (m.scale > 0) {
        // Its zeros keep their meaning.
        for (std::size_t k = 0, d = m.digits.size() - m.scale; k < static_cast<std::size_t>(m.scale); ++k)
            m.digits[d + k] = rest[rest.find('V') + 1 + k];
    }
    rest.remove_prefix(i);
    if (startsWith(rest, "EEEE")) {
        if (m.scale || m.digits.find_first_of(",G") != std::string::npos) return bad();
        m.scientific = true;
        rest.remove_prefix(4);
    }
    if (!rest.empty() && rest[0] != '$' && isMoney(rest[0]) && m.money == NumberModel::Money::None) {
        m.money = moneyOf(rest[0]);
        m.moneyTrailing = true;
        rest.remove_prefix(1);
    }
    if (m.sign == NumberModel::Sign::Default) {
        if (rest == "MI") m.sign = NumberModel::Sign::Minus, rest = {};
        else if (rest == "PR") m.sign = NumberModel::Sign::Brackets, rest = {};
        else if (rest == "S") m.sign = NumberModel::Sign::TrailingS, rest = {};
    }
    if (!rest.empty()) return bad();
    m.nlsCharacters = m.digits.find_first_of("GD") != std::string::npos;
    m.grouped = m.digits.find_first_of(",G") != std::string::npos;
    const std::size_t pointAt = m.digits.find_first_of(".D");
    for (std::size_t k = 0; k < std::min(pointAt, m.digits.size()); ++k)
        m.integerPlaces += m.digits[k] == '9' || m.digits[k] == '0';
    m.fractionPlaces = pointAt == std::string::npos ? 0 : static_cast<int>(m.digits.size() - pointAt - 1);
    return m;
}

std::optional<std::string> refusedForWriting(const NumberModel &m, std::string_view model) {
    // Without FM, Oracle pads L, C and U to widths of its own: refused rather than guessed.
    if (m.fill || m.money == NumberModel::Money::None || m.money == NumberModel::Money::Dollar) return std::nullopt;
    const char letter = m.money == NumberModel::Money::Local ? 'L' : m.money == NumberModel::Money::Iso ? 'C' : 'U';
    return std::string(kBadModel) + ": \"" + std::string(model) + "\" is not supported (" + letter + " needs FM here)";
}

std::string formatNumber(double value, const NumberModel &m, const NumberCharacters &chars) {
    if (!std::isfinite(value))
        return std::string(m.kind == NumberModel::Kind::Roman ? kRomanWidth : static_cast<std::size_t>(m.width) + 1, '#');
    switch (m.kind) {
        case NumberModel::Kind::TextMinimum: {
            if (m.scientific) return textMinimumScientific(value, chars.decimal);
            std::string s = plainNumberText(value, chars.decimal);
            return s.size() > kTextMinimumWidth ? textMinimumScientific(value, chars.decimal) : s;
        }
        case NumberModel::Kind::Roman: {
            const DecimalDigits d = decimalDigits(value, 0);
            const long long n = d.integer.size() > 4 ? 0 : std::atoll(d.integer.c_str());
            if (d.negative || n < 1 || n > 3999) return std::string(kRomanWidth, '#');
            std::string out = romanNumeral(static_cast<int>(n));
            if (m.lowerCase)
                for (char &c : out) c = static_cast<char>(c + 32);
            if (!m.fill) out.insert(out.begin(), kRomanWidth - out.size(), ' ');
            return out;
        }
        case NumberModel::Kind::Hex: {
            const std::string overflow(static_cast<std::size_t>(m.width) + 1, '#');
            const DecimalDigits d = decimalDigits(value, 0);
            if (d.negative || d.integer.size() > 40) return overflow;
            std::string hex = hexOf(d.integer);
            if (hex.size() > m.digits.size()) return overflow;
            if (m.lowerCase)
                for (char &c : hex)
                    if (c >= 'A') c = static_cast<char>(c + 32);
            if (m.hexZeros) return std::string(m.digits.size() - hex.size(), '0') + hex;
            if (m.fill) return hex;
            return std::string(m.digits.size() - hex.size() + 1, ' ') + hex;
        }
        case NumberModel::Kind::Digits: break;
    }
    return formatDigits(value, m, chars);
}

std::optional<double> readNumber(std::string_view text, const NumberModel &m, const NumberCharacters &chars) {
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    if (m.kind == NumberModel::Kind::Hex) {
        if (s.size() > m.digits.size()) return std::nullopt;
        double v = 0;
        for (char c : s) {
            int digit = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
            if (digit < 0) return std::nullopt;
            v = v * 16 + digit;
        }
        return v;
    }
    if (m.kind == NumberModel::Kind::Roman) return std::nullopt;
    const char decimal = m.kind == NumberModel::Kind::TextMinimum || m.nlsCharacters ? chars.decimal : '.';
    const char group = m.nlsCharacters ? chars.group : ',';
    bool negative = false;
    // The sign where the model puts it; a leading minus in any model without one.
    switch (m.sign) {
        case NumberModel::Sign::Brackets:
            if (s.size() >= 2 && s.front() == '<' && s.back() == '>') negative = true, s = s.substr(1, s.size() - 2);
            break;
        case NumberModel::Sign::Minus:
        case NumberModel::Sign::TrailingS:
            if (!s.empty() && (s.back() == '-' || s.back() == '+')) negative = s.back() == '-', s.remove_suffix(1);
            else if (m.sign == NumberModel::Sign::TrailingS) return std::nullopt;
            break;
        case NumberModel::Sign::LeadingS:
            if (s.empty() || (s.front() != '-' && s.front() != '+')) return std::nullopt;
            negative = s.front() == '-', s.remove_prefix(1);
            break;
        case NumberModel::Sign::Default:
            if (!s.empty() && s.front() == '-') negative = true, s.remove_prefix(1);
            break;
    }
    const std::string_view money = moneyText(m.money, chars);
    if (!money.empty()) {
        if (!m.moneyTrailing && s.substr(0, money.size()) == money) s.remove_prefix(money.size());
        else if (m.moneyTrailing && s.size() >= money.size() && s.substr(s.size() - money.size()) == money)
            s.remove_suffix(money.size());
    }
    if (m.sign == NumberModel::Sign::Default && !negative && !s.empty() && s.front() == '-')
        negative = true, s.remove_prefix(1);
    std::string digits;
    int integerDigits = 0, fractionDigits = 0;
    bool point = false;
    std::size_t k = 0;
    for (; k < s.size(); ++k) {
        const char c = s[k];
        if (c >= '0' && c <= '9') {
            digits += c;
            (point ? fractionDigits : integerDigits) += 1;
        } else if (c == decimal && !point) {
            digits += '.';
            point = true;
        } else if (c == group && !point && m.grouped) {
            continue;
        } else if ((c == 'E' || c == 'e') && (m.scientific || m.kind == NumberModel::Kind::TextMinimum)) {
            digits += 'e';
            digits += s.substr(k + 1);
            k = s.size();
            break;
        } else {
            return std::nullopt;
        }
    }
    if (integerDigits + fractionDigits == 0) return std::nullopt;
    // The text may not hold more digits than the model has places.
    if (m.kind == NumberModel::Kind::Digits && !m.scientific &&
        (integerDigits > m.integerPlaces || fractionDigits > m.fractionPlaces))
        return std::nullopt;
    auto n = parseNumber(digits);
    if (!n) return std::nullopt;
    if (m.scale) *n /= std::pow(10.0, m.scale);
    return negative ? -*n : *n;
}

std::optional<std::string> formatNumberModel(double value, std::string_view picture, const NumberCharacters &chars,
                                             std::string &error) {
    const auto model = parseNumberModel(picture, error);
    if (!model) return std::nullopt;
    if (auto refusal = refusedForWriting(*model, picture)) return error = *refusal, std::nullopt;
    return formatNumber(value, *model, chars);
}

}  // namespace conferencia::oracle
