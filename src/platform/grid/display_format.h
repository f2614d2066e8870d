#pragma once
// Delphi-style number display formats as fields carry them (",0.00",
// ",0", "0.00", "Total:,0"), turned into text with given separators.
// Qt-free so the batch export and the grid show numbers alike.
//
// Supported: an optional literal prefix and suffix (plain text or quoted
// with ' or "), digit placeholders '0' and '#', ',' anywhere in the integer
// part for thousands grouping, '.' followed by '0' (required) and '#'
// (optional) decimals. Only the first ';' section is used. Negative numbers
// get "-" in front of the whole text; a value that rounds to zero shows no
// sign. Rounding is half away from zero on the decimal value.

#include <cstdint>
#include <string>
#include <string_view>

namespace conferencia::grid {

/// A number in decimal: digits × 10^-scale, as typed (40.000,50 is digits
/// "4000050", scale 2) or as shown.
struct DecimalNumber {
    bool negative = false;
    std::string digits;  // ASCII digits, no sign, no separators, may start with zeros; "" is zero
    int scale = 0;       // how many of the digits are decimals
};

/// `value` to its fifteen significant decimal digits, all that a double
/// carries in decimal (0.3 - 0.2 is 0.1), with a scale of 0 or more.
DecimalNumber significantDigits(double value);

/// `units` × 10^-scale.
DecimalNumber integerDigits(int64_t units, int scale);

/// `n` at `scale` decimals: zeros appended, or rounded half away from zero
/// on the decimal value, as a display format rounds.
void rescale(DecimalNumber &n, int scale);

struct NumberSeparators {
    std::string group = ".";    // UTF-8; may be empty or a no-break space
    std::string decimal = ",";
};

struct DisplayFormat {
    bool numeric = false;       // false: the text held no digit placeholder
    std::string prefix;
    std::string suffix;
    bool grouping = false;
    int minDecimals = 0;        // '0' placeholders after the point
    int maxDecimals = 0;        // plus '#' placeholders
    int minIntegerDigits = 1;   // '0' placeholders before the point (",0" -> 1)
};

/// Parses a display format; an empty or placeholder-free text gives a
/// non-numeric format (callers then show numbers their plain way).
DisplayFormat parseDisplayFormat(std::string_view format);

/// The text of `value` in `format`. NaN and infinities give "".
std::string formatNumber(double value, const DisplayFormat &format, const NumberSeparators &separators);

/// The text of an exact count of hundredths (money sums) in `format`; a
/// format with other than two decimals rounds the exact value.
std::string formatCents(int64_t cents, const DisplayFormat &format, const NumberSeparators &separators);

/// Whole number with optional grouping, for counts and integer cells.
std::string formatInteger(int64_t value, bool grouping, const NumberSeparators &separators);

/// A number without display format: up to fifteen significant digits, no
/// grouping, the decimal separator given.
std::string formatPlainNumber(double value, const NumberSeparators &separators);

/// Money in cents as exactly as a double allows: llround(value * 100).
int64_t toCents(double value);

}  // namespace conferencia::grid
