#pragma once
// Oracle's checks of a value written into a column: the translation wraps
// each value of INSERT ... VALUES and UPDATE ... SET in ORA_COLUMN_VALUE.

struct sqlite3;

namespace conferencia::oracle {
struct NlsSettings;
}

namespace conferencia::oracle {

/// Registers ORA_COLUMN_VALUE(value, table, column [, updating]) on `db`:
/// the value as the column's declared type takes it, or Oracle's error:
/// - NUMBER(p, s): text converted as the session reads numbers (its decimal
///   character, ORA-01722 otherwise), rounded half away from zero to
///   s places, more than p - s integer digits ORA-01438;
/// - VARCHAR2(n) / CHAR(n) / VARCHAR(n): numbers as TO_CHAR writes them (the
///   session's decimal character), more
///   than n bytes (characters for NVARCHAR2) ORA-12899 naming the
///   column and both sizes;
/// - DATE: the stored form or the session's date format (Oracle's error of
///   TO_DATE otherwise), a number ORA-00932.
/// Other declared types, and NULL, pass unchanged; NULL for a NOT NULL
/// column when `updating` (UPDATE's values) is ORA-01407 naming the column.
/// `nls` is the connection's settings (owned by the connection).
void registerWriteChecks(sqlite3 *db, NlsSettings *nls);

}  // namespace conferencia::oracle
