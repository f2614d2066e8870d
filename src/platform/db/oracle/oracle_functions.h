#pragma once
// SQL functions that give translated statements Oracle's meaning on SQLite.
// Errors are raised with Oracle's message text ("ORA-01476: divisor is equal
// to zero"), which the driver turns into server errors with that code.

struct sqlite3;

namespace conferencia::oracle {

/// Registers on `db` (all deterministic except ORA_SYSDATE):
/// - ORA_DIVISOR(x): x, NULL for NULL; ORA-01476 when x is 0.
/// - ORA_ROUND(x [, n]), ORA_TRUNC(x [, n]): decimal rounding half away from
///   zero / truncation on the 15 significant digits a value shows; ORA_TRUNC
///   of a stored date gives its day at 00:00:00.
/// - ORA_TO_CHAR, ORA_TO_DATE, ORA_TO_NUMBER and the date functions of
///   date_functions.h, which follow the session's NLS settings.
/// - ORA_SUBSTR(s, p [, l]): Oracle's positions (0 counts as 1, negative from
///   the end, characters not bytes); an empty result is NULL.
/// - ORA_CONCAT(a, ...): NULL counts as empty text, numbers as TO_CHAR writes
///   them, an empty result is NULL.
/// - ORA_MOD(a, b): a when b is 0, the sign of a otherwise; the remainder to
///   15 significant digits of the larger operand.
/// - ORA_SIGN(x): -1, 0 or 1.
/// - the decimal arithmetic of decimal_arithmetic.h (ORA_ADD ... ORA_SUM).
/// - ORA_SYSDATE(): local date and time in the stored form.
/// Throws db::DbError (Connection) when SQLite refuses a registration.
void registerOracleFunctions(sqlite3 *db);

}  // namespace conferencia::oracle
