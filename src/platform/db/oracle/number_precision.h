#pragma once
// What the embedded database carries of a NUMBER exactly: a 64-bit integer,
// or a double standing for a decimal of up to 15 significant digits (the
// double nearest it, which reads and prints back as that decimal). Oracle
// keeps 38 digits; a literal or an exact sum or difference beyond what these
// carry is refused, never rounded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/oracle/decimal_arithmetic.h"

struct sqlite3_context;

namespace conferencia::oracle {

/// Significant digits a double carries as its decimal.
constexpr int kCarriedDigits = 15;

/// The refusal of a value the embedded database cannot carry; the connection
/// reports it in these words, not as an engine error.
constexpr std::string_view kNotCarried = "não suportado pelo banco embutido";
constexpr std::string_view kCarriedLimitWords =
    ", que guarda até 15 dígitos significativos ou inteiros de até 19 dígitos (o NUMBER do Oracle guarda 38)";

/// units * 10^-scale as decimal text: "-12.5", "10000000000000.01".
std::string scaledDecimalText(WideInteger units, int scale);

/// Sets the result of `ctx` to units * 10^-scale: a 64-bit integer when the
/// value is whole, fits 64 bits and either `preferInteger` or it is 10^15 or
/// more (printed whole, as Oracle prints it); else the double nearest it
/// when it has at most 15 significant digits; otherwise refuses the
/// statement naming the value.
void resultScaledDecimal(sqlite3_context *ctx, WideInteger units, int scale, bool preferInteger);

/// More significant digits in the text of a number than a double carries
/// (an exponent ends the digits counted; any character but a digit is passed
/// over, as a decimal or group character).
bool numberTextPastCarriedDigits(std::string_view text);

/// The whole of `text` (blanks around it, an optional sign) as a 64-bit integer.
std::optional<std::int64_t> wholeNumberText(std::string_view text);

/// Refuses a text read as a number that numberTextPastCarriedDigits() finds
/// too long, naming it.
void refuseNumberText(sqlite3_context *ctx, std::string_view text);

}  // namespace conferencia::oracle
