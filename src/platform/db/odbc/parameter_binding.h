#pragma once
// How one bound value travels to the server: the ODBC C type and SQL type
// and the bytes. On SQLite the values go as the embedded connection binds
// them (texts in UTF-8, dates as the stored text form, numbers as they are);
// elsewhere as Oracle's driver takes them: texts wide, dates and date-times
// as TIMESTAMP, numbers decimal-exact: to Oracle as SQL_NUMERIC_STRUCT (no
// decimal separator for the session's NLS settings to misread), to other
// servers as decimal text of SQL type DECIMAL. Null and the empty text are
// NULL everywhere.

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "odbc_dialect.h"
#include "platform/db/value.h"

namespace conferencia::db::odbc {

struct ParameterBinding {
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT decimalDigits = 0;
    std::vector<unsigned char> bytes;  // the value in the C type's layout
    SQLLEN indicator = SQL_NULL_DATA;  // byte length, or SQL_NULL_DATA
};

ParameterBinding bindingFor(const ParamValue &value, Dialect dialect);

/// The shortest decimal text that reads back as `value`, without exponent
/// ("0.1", "-12.5", "100"). Throws DbError (Usage) for NaN and infinities.
std::string exactDecimalText(double value);

/// The exact decimal as ODBC's numeric structure: precision and scale of
/// `decimalText` ("-12.5" gives 125, scale 1). False when it needs more than
/// 38 digits.
bool toNumericStruct(const std::string &decimalText, SQL_NUMERIC_STRUCT &out);

}  // namespace conferencia::db::odbc
