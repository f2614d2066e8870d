#pragma once
// Text and numbers as they go into the package's XML, written straight into
// a caller's buffer.

#include <cstddef>
#include <string>
#include <string_view>

namespace conferencia::spreadsheet::xlsx {

/// Bytes escapeXml may write per input byte at most.
inline constexpr std::size_t kEscapeGrowth = 7;

/// Writes valid UTF-8 `text` escaped for element content or a double-quoted
/// attribute: & < > " as entities, and the control characters other than
/// tab and line feed as _xHHHH_, the form spreadsheet programs decode (XML
/// cannot carry most of them, and readers would turn a carriage return
/// into a line feed). `out` has room for kEscapeGrowth bytes per input byte.
/// Returns the bytes written.
std::size_t escapeXml(std::string_view text, char *out);

/// `text` escaped, as a string; for the small parts.
std::string escapedXml(std::string_view text);

/// True when a reader would drop the text's leading or trailing white space
/// unless told to keep it.
bool needsSpacePreserved(std::string_view text);

/// Bytes writeNumber may write at most.
inline constexpr std::size_t kMaxNumberLength = 32;

/// A finite number in the shortest form that reads back as the same double:
/// whole numbers without a decimal point or exponent. Returns the bytes written.
std::size_t writeNumber(double value, char *out);

}  // namespace conferencia::spreadsheet::xlsx
