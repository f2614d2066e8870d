#pragma once
// Oracle's regular expressions (POSIX ERE with Oracle's Perl-influenced
// extensions) rewritten in PCRE2's syntax, for PCRE2 in UTF mode. Pure text
// work: no engine is called here, so the translation of the statement can
// check a literal pattern before it runs.
//
// What differs between the two and is rewritten: a backslash inside a
// bracket stands for itself; ']' first in a bracket is a member; [[=e=]] is
// every accented form of the letter; [[.x.]] is the character x; a backslash
// before a character that is no operator is dropped ('\b' is 'b'); 'x'
// among the match parameters removes blanks outside brackets (PCRE2's own
// extended mode would also take '#' as a comment). Every literal is written
// as \x{...}, so no character keeps a meaning PCRE2 gives it and Oracle
// does not.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace conferencia::oracle {

/// Oracle's limit on a pattern, in bytes (ORA-12733 beyond).
constexpr std::size_t kMaxPatternBytes = 512;

/// A match_parameter read: 'i' / 'c' and 'n' / 'm' (of each pair the last
/// one counts: 'mn' is 'n'), 'x'.
struct RegexpOptions {
    bool caseless = false;
    bool dotMatchesNewline = false;
    bool multiline = false;
    bool ignoreBlanks = false;
};

/// Reads a match_parameter; nullopt for a character Oracle does not take
/// (ORA-01760). The empty text (NULL) is the default.
std::optional<RegexpOptions> regexpOptions(std::string_view matchParameter);

/// A pattern Oracle refuses (oracleCode, Oracle's message text) or one the
/// embedded database does not take (oracleCode 0, a Portuguese description
/// of the construct); `offset` is the byte of the pattern where it starts.
struct RegexpPatternError {
    int oracleCode = 0;
    std::string text;
    std::size_t offset = 0;
};

struct TranslatedPattern {
    std::string pcre2;              // empty with an error
    int groups = 0;                 // capturing subexpressions
    bool startAnchor = false;       // '^' or '\A' somewhere
    std::optional<RegexpPatternError> error;
};

/// Translates `pattern` (UTF-8). Errors, as Oracle names them: ORA-12725
/// unmatched parentheses, ORA-12726 unmatched bracket, ORA-12727 invalid
/// back reference, ORA-12728 invalid range, ORA-12729 invalid character
/// class, ORA-12730 invalid equivalence class, ORA-12731 invalid collation
/// class, ORA-12732 invalid interval value, ORA-12733 too long. Not taken
/// (code 0): a quantifier with nothing to repeat or after another one ('a*+'
/// is possessive in PCRE2, undefined in POSIX), '{' that opens no interval,
/// '\0', a backslash at the end, bytes that are not UTF-8 and NUL.
TranslatedPattern translateRegexpPattern(std::string_view pattern, bool ignoreBlanks);

}  // namespace conferencia::oracle
