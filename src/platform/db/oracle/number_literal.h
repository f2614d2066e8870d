#pragma once
// Numeric literals past what the embedded database carries of a NUMBER
// (number_precision.h): kept whole as integers within 64 bits, else refused
// at translation. Apart from the functions so that the translation alone
// links none of them.

#include <string>
#include <string_view>

namespace conferencia::oracle {

/// A numeric literal as SQLite should read it so that it keeps its value:
/// the literal itself, or the digits of a whole literal past 15 digits that
/// fits 64 bits ("12345678901234567.0" gives "12345678901234567"). Empty when
/// neither carries it: more than 15 significant digits, not a 64-bit integer.
std::string carriedLiteral(std::string_view literal);

/// The message refusing a literal carriedLiteral() cannot carry.
std::string literalNotCarried(std::string_view literal);

}  // namespace conferencia::oracle
