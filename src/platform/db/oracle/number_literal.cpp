#include "platform/db/oracle/number_literal.h"

#include "platform/db/oracle/number_precision.h"

namespace conferencia::oracle {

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
