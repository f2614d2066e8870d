#include "reconciliation/money.h"

#include <cmath>
#include <cstdlib>

namespace conferencia::reconciliation {

Cents toCents(double reais) {
    if (!std::isfinite(reais)) return 0;
    // Values of two decimals are exact after rounding the scaled value.
    return static_cast<Cents>(std::llround(reais * 100.0));
}

std::string formatCents(Cents cents) {
    const bool negative = cents < 0;
    // Built on the unsigned magnitude so the smallest value has one too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    const uint64_t units = magnitude / 100;
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    std::string digits = std::to_string(units);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
        grouped += digits[i];
    }
    std::string text = negative ? "-" : "";
    text += grouped;
    text += ',';
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

}  // namespace conferencia::reconciliation
