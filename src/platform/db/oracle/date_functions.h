#pragma once
// SQL functions over the DATE type that the typed translation calls: date
// arithmetic in days, the calendar functions (ADD_MONTHS, LAST_DAY,
// MONTHS_BETWEEN, NEXT_DAY, EXTRACT, TRUNC and ROUND of dates) and the
// conversions that follow the session's NLS settings (nls_settings.h).

struct sqlite3;

namespace conferencia::oracle {

struct NlsSettings;

/// Registers on `db`:
/// - ORA_DATE_ADD(date, days): the date moved by days (fractions are hours,
///   minutes, seconds; rounded to the second).
/// - ORA_DATE_DIFF(date, date): days between, with fractions.
/// - ORA_PLUS(a, b), ORA_MINUS(a, b): "+" and "-" for operands whose type
///   only the bound value tells: a text in the stored date form is a date,
///   numbers and numeric texts are numbers; ORA-01722 for other texts,
///   ORA-00975 for date + date, ORA-00932 for number - date.
/// - ORA_ADD_MONTHS(date, n), ORA_LAST_DAY(date), ORA_MONTHS_BETWEEN(a, b),
///   ORA_NEXT_DAY(date, day name), ORA_EXTRACT(field, date),
///   ORA_TRUNC_DATE(date [, model]), ORA_ROUND_DATE(date [, model]).
/// - the NLS functions of nls_settings.h, with the connection's settings.
/// Returns the connection's NLS settings, owned by the connection.
NlsSettings *registerDateFunctions(sqlite3 *db);

}  // namespace conferencia::oracle
