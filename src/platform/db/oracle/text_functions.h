#pragma once
// Oracle's character and arithmetic functions that SQLite lacks or answers
// differently, registered with the other ORA_ functions. Characters are
// UTF-8 code points (the server's character set is AL32UTF8); an empty
// result is NULL, as Oracle has no empty text.

struct sqlite3;

namespace conferencia::oracle {
struct NlsSettings;

/// Registers on `db`, all deterministic:
/// - ORA_UPPER(s), ORA_LOWER(s), ORA_INITCAP(s): letters of ASCII, Latin-1
///   and Latin Extended-A change case ('ação' -> 'AÇÃO'); INITCAP starts a
///   word after any character that is not a letter or digit.
/// - ORA_INSTR(s, sub [, position [, occurrence]]): negative position
///   searches backwards from the end; ORA-01428 for occurrence < 1.
/// - ORA_LPAD(s, n [, pad]), ORA_RPAD(s, n [, pad]): to n characters,
///   cutting s when it is longer.
/// - ORA_REPLACE(s, search [, by]): a NULL search gives s; a NULL `by` removes.
/// - ORA_TRANSLATE(s, from, to): characters of `from` beyond `to` are removed.
/// - ORA_LENGTH(s): characters; numbers as TO_CHAR writes them (in every
///   function taking text: the session's decimal character).
/// - ORA_CHR(n), ORA_ASCII(s): codes as AL32UTF8 bytes (CHR(50087) is 'ç').
/// - ORA_TRIM_CHAR(s, c, mode): TRIM(LEADING|TRAILING|BOTH c FROM s), mode
///   'L', 'T' or 'B'; ORA-30001 when c is not one character.
/// - ORA_REMAINDER(a, b): a - b * N, N the integer nearest a / b (even on .5).
/// - ORA_CEIL(x), ORA_FLOOR(x), ORA_POWER(x, y), ORA_SQRT(x): ORA-01428 for
///   an argument outside the function's domain.
/// `nls` is the connection's settings (owned by the connection).
void registerTextFunctions(sqlite3 *db, NlsSettings *nls);

}  // namespace conferencia::oracle
