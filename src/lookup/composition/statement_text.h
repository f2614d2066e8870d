#pragma once
// Text helpers shared by the lookup query composition: the statement as a
// list of lines, letter-case mapping of a to z only, trimming, and quoting of
// identifiers.

#include <string>
#include <string_view>
#include <vector>

namespace conferencia::lookup {

/// A statement as the query holds it: an ordered list of entries, each of
/// which may itself contain line breaks (the caller's statement is one entry).
using StatementLines = std::vector<std::string>;

/// Upper-cases the letters a to z; every other byte, the parts of an accented
/// letter in UTF-8 included, stays as it is.
std::string upperAscii(std::string_view text);

/// Lower-cases the letters A to Z; every other byte stays as it is.
std::string lowerAscii(std::string_view text);

/// Removes blanks and control characters (every byte up to and including the
/// blank) at both ends. Bytes of UTF-8 letters are never removed.
std::string trimBlanksAndControls(std::string_view text);

/// The name between double quotes, each double quote inside it doubled:
/// A"B becomes "A""B". An empty name gives "".
std::string quoteIdentifier(std::string_view name);

/// The text the database receives: every entry followed by a line break
/// ("\n"); an empty list gives an empty text.
std::string joinStatement(const StatementLines &lines);

}  // namespace conferencia::lookup
