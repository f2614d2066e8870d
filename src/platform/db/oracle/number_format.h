#pragma once
// Oracle's decimal view of numbers: rounding on the decimal digits a value
// shows (not on its binary fraction) and TO_CHAR's number pictures.

#include <optional>
#include <string>
#include <string_view>

namespace conferencia::oracle {

/// Oracle's NUMBER holds magnitudes below 1E126; beyond them (and for
/// infinity) Oracle reports ORA-01426 numeric overflow.
constexpr double kNumberLimit = 1e126;
inline bool withinNumberRange(double v) { return v > -kNumberLimit && v < kNumberLimit; }

/// A number as decimal digits: integer part without leading zeros ("0" for
/// none) and exactly `decimals` fraction digits (none for decimals <= 0).
struct DecimalDigits {
    bool negative = false;
    std::string integer = "0";
    std::string fraction;
};

/// `value` taken at 15 significant digits (so 2.675 is 2.675 and 50*0.6 is
/// 30), then rounded half away from zero, or truncated, to `decimals` places;
/// negative `decimals` round to tens, hundreds, ... A result of zero is never
/// negative. The fraction has `decimals` digits: callers bound it.
DecimalDigits decimalDigits(double value, int decimals, bool truncate = false);

/// The digits as a double ("-12.50" -> -12.5).
double toDouble(const DecimalDigits &d);

/// TO_CHAR(number) without a picture: "30", "2.5", ".5", "-.25"; with the
/// session's decimal character (',' gives "2,5"), and never group separators.
std::string plainNumberText(double value, char decimal = '.');

/// TO_CHAR(number, picture) for pictures of 9, 0, ",", ".", G, D and a
/// leading FM. Without FM the result has one leading place for the sign
/// (blank or "-"): TO_CHAR(1, '09') is " 01". A value too wide for the
/// picture gives "#" repeated picture length + 1 times. Empty optional for a
/// picture outside that set.
std::optional<std::string> formatNumberPicture(double value, std::string_view picture);

/// True when every character of `format` belongs to a number picture.
bool isNumberPicture(std::string_view format);

/// Parses a whole text as a number (blanks around allowed); empty optional
/// when it is not one.
std::optional<double> parseNumber(std::string_view text);

}  // namespace conferencia::oracle
