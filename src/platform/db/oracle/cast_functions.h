#pragma once
// SQL functions behind CAST, NVL's conversion and date + INTERVAL ... MONTH
// (cast_translation.cpp, interval_translation.cpp write the calls).

struct sqlite3;

namespace conferencia::oracle {

struct NlsSettings;

/// Registers on `db`:
/// - ORA_CAST_NUMBER(x, p, s): x as NUMBER(p, s); p and s NULL for NUMBER,
///   p NULL and s 0 for INTEGER. Rounded half away from zero to s places,
///   ORA-01438 for more than p - s integer digits; text read as TO_NUMBER
///   reads it in the session's decimal character (ORA-01722), a date in the
///   stored form ORA-00932.
/// - ORA_CAST_TEXT(x, n, characters, pad): x as VARCHAR2(n) (pad 0) or
///   CHAR(n) (pad 1: blanks up to n), n counting bytes or, with
///   `characters`, characters; longer is ORA-25137. Numbers as TO_CHAR
///   writes them.
/// - ORA_CAST_DATE(x): a value typed only at run time as DATE: the stored
///   form of a bound date, or text in the session's date format (TO_DATE's
///   error otherwise); a number is ORA-00932.
/// - ORA_ADD_YM_INTERVAL(date, months): the date that many months on, same
///   day and time; a day the month lacks is ORA-01839 (not ADD_MONTHS' rule);
///   a fraction of a month is refused.
/// - ORA_ADD_DS_SECONDS(date, seconds): the date moved by whole seconds
///   (a fraction is refused: a DATE holds none).
/// - ORA_NVL(a, b): a, or b when a is NULL; both always evaluated, so b's
///   conversion fails even where a is not NULL.
/// `nls` is the connection's settings (owned by the connection).
void registerCastFunctions(sqlite3 *db, NlsSettings *nls);

}  // namespace conferencia::oracle
