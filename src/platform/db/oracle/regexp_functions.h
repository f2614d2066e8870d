#pragma once
// Oracle's regular expression functions and condition on PCRE2, registered
// with the text functions (their rows in oracle_function_rows.h). Positions
// count characters of the UTF-8 text; an empty result is NULL. The pattern
// is translated (regexp_pattern.h) and compiled once per statement while it
// stays the same from row to row; a match that backtracks beyond a bound
// stops with an error instead of running on.
//
// - ORA_REGEXP_LIKE(s, pattern [, match]): 1, 0, or NULL for a NULL s or
//   pattern (the translation keeps it to the places of a condition).
// - ORA_REGEXP_SUBSTR(s, pattern [, position [, occurrence [, match [, subexpr]]]])
// - ORA_REGEXP_INSTR(s, pattern [, position [, occurrence [, return_option [, match [, subexpr]]]]])
// - ORA_REGEXP_REPLACE(s, pattern [, replacement [, position [, occurrence [, match]]]]):
//   a NULL pattern gives s; occurrence 0 replaces every match.
// - ORA_REGEXP_COUNT(s, pattern [, position [, match]])
// Any other NULL argument gives NULL, except the match parameter: NULL is
// the default (case-sensitive, '.' not a newline, one line).
// Errors: ORA-01428 for a position or occurrence below 1 (occurrence 0 is
// REGEXP_REPLACE's "all"), a negative return_option (one above 1 is 1), a
// subexpr outside 0-9; ORA-01760 for a match parameter other than i c n m x; the
// ORA-127xx of the pattern.

#include <sqlite3.h>

namespace conferencia::oracle {

void oraRegexpLike(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void oraRegexpSubstr(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void oraRegexpInstr(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void oraRegexpReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void oraRegexpCount(sqlite3_context *ctx, int argc, sqlite3_value **argv);

/// The message of a pattern the embedded database does not take, shared by
/// the translation (a literal pattern) and the functions (any other).
inline constexpr const char *kRegexpUnsupportedPrefix = "construção de expressão regular não suportada: ";

}  // namespace conferencia::oracle
