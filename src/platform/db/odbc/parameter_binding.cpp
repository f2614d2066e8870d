/*
 * Turns a parameter value into the C type, SQL type, size, bytes and indicator that an ODBC bind
 * needs. bindingFor is the entry: it sends nulls to nullBinding first and the rest to
 * sqliteBinding or serverBinding, which fill the result through the store helpers. A binding holds
 * its own bytes, so it must stay alive and unchanged until the statement has executed, because
 * ODBC reads bound parameters at execution.
 */
#include "parameter_binding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/db/date_time.h"
#include "platform/db/db_error.h"
#include "wide_text.h"

namespace conferencia::db::odbc {
namespace {

// Copies the value's memory as it stands, so T must be a plain struct or number with the layout
// that b.cType names; the caller sets the types.
template <typename T>
void storeBytes(ParameterBinding &b, const T &value) {
    b.bytes.resize(sizeof(T));
    std::memcpy(b.bytes.data(), &value, sizeof(T));
    b.indicator = static_cast<SQLLEN>(sizeof(T));
}

void storeText(ParameterBinding &b, const std::string &text) {
    b.cType = SQL_C_CHAR;
    b.bytes.assign(text.begin(), text.end());
    // The terminator travels in the buffer but not in the indicator: "abc" takes 4 bytes and
    // reports 3.
    b.bytes.push_back(0);
    b.indicator = static_cast<SQLLEN>(text.size());
    // A column size of zero is not valid for a character parameter, hence 1.
    b.columnSize = text.empty() ? 1 : text.size();
}

void storeWideText(ParameterBinding &b, const std::string &text) {
    const auto wide = toWide(text);
    b.cType = SQL_C_WCHAR;
    // Sizes differ in unit: the indicator counts bytes, columnSize counts SQLWCHAR units. With
    // two-byte units "abc" has an 8-byte buffer, indicator 6 and column size 3.
    b.bytes.resize((wide.size() + 1) * sizeof(SQLWCHAR));
    std::memcpy(b.bytes.data(), wide.c_str(), b.bytes.size());
    b.indicator = static_cast<SQLLEN>(wide.size() * sizeof(SQLWCHAR));
    b.columnSize = wide.empty() ? 1 : wide.size();
}

void storeDecimal(ParameterBinding &b, const std::string &text) {
    storeText(b, text);
    b.sqlType = SQL_DECIMAL;
    const size_t point = text.find('.');
    // "-12.5" has 5 characters with the point at index 3, which gives 5 - 3 - 1 = 1 decimal digit.
    b.decimalDigits = static_cast<SQLSMALLINT>(point == std::string::npos ? 0 : text.size() - point - 1);
    // Replaces the text length that storeText left here.
    b.columnSize = 38;
}

// Oracle gets the numeric structure; a value beyond its 38 digits goes as
// a double, the only form left for it.
void storeNumeric(ParameterBinding &b, const std::string &text, double value) {
    SQL_NUMERIC_STRUCT numeric{};
    // 1e-40 needs 40 decimals, so it takes the double path.
    if (!toNumericStruct(text, numeric)) {
        b.cType = SQL_C_DOUBLE;
        b.sqlType = SQL_DOUBLE;
        b.columnSize = 15;
        storeBytes(b, value);
        return;
    }
    b.cType = SQL_C_NUMERIC;
    b.sqlType = SQL_NUMERIC;
    b.columnSize = numeric.precision;
    b.decimalDigits = numeric.scale;
    storeBytes(b, numeric);
}

SQL_TIMESTAMP_STRUCT timestampOf(DateTime value) {
    const CivilDateTime c = toCivil(value);
    // Zeroed first, so fraction is 0 and the value carries whole seconds.
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(c.year);
    ts.month = static_cast<SQLUSMALLINT>(c.month);
    ts.day = static_cast<SQLUSMALLINT>(c.day);
    ts.hour = static_cast<SQLUSMALLINT>(c.hour);
    ts.minute = static_cast<SQLUSMALLINT>(c.minute);
    ts.second = static_cast<SQLUSMALLINT>(c.second);
    return ts;
}

// The embedded connection's rules.
ParameterBinding sqliteBinding(const ParamValue &v) {
    ParameterBinding b;
    switch (v.type) {
        case FieldType::Text: storeText(b, v.text); break;
        case FieldType::Integer:
            b.cType = SQL_C_SBIGINT;
            b.sqlType = SQL_BIGINT;
            b.columnSize = 19;
            storeBytes(b, static_cast<SQLBIGINT>(v.integer));
            break;
        case FieldType::Float:
            b.cType = SQL_C_DOUBLE;
            b.sqlType = SQL_DOUBLE;
            b.columnSize = 15;
            storeBytes(b, v.number);
            break;
        case FieldType::Date: storeText(b, formatIso(datePart(v.number))); break;
        case FieldType::DateTime: storeText(b, formatIso(v.number)); break;
        case FieldType::Unknown: break;
    }
    return b;
}

ParameterBinding serverBinding(const ParamValue &v, Dialect dialect) {
    ParameterBinding b;
    switch (v.type) {
        case FieldType::Text: storeWideText(b, v.text); break;
        case FieldType::Integer:
        case FieldType::Float: {
            const std::string text =
                v.type == FieldType::Integer ? std::to_string(v.integer) : exactDecimalText(v.number);
            if (dialect == Dialect::Oracle)
                storeNumeric(b, text, v.type == FieldType::Integer ? static_cast<double>(v.integer) : v.number);
            else
                storeDecimal(b, text);
            break;
        }
        case FieldType::Date:
        case FieldType::DateTime:
            b.cType = SQL_C_TYPE_TIMESTAMP;
            b.sqlType = SQL_TYPE_TIMESTAMP;
            b.columnSize = 19;
            storeBytes(b, timestampOf(v.type == FieldType::Date ? datePart(v.number) : v.number));
            break;
        case FieldType::Unknown: break;
    }
    return b;
}

// A NULL keeps the SQL type of its kind of value, so that the server
// types the expression around it as it would with a value.
ParameterBinding nullBinding(FieldType type, Dialect dialect) {
    ParameterBinding b;
    // Gives the bind a non-null buffer address even though no value is read from it.
    b.bytes.assign(1, 0);
    b.indicator = SQL_NULL_DATA;
    // SQLite gets the default VARCHAR whatever the kind of value.
    if (dialect == Dialect::Sqlite) return b;
    switch (type) {
        case FieldType::Integer:
        case FieldType::Float:
            b.sqlType = SQL_DECIMAL;
            b.columnSize = 38;
            break;
        case FieldType::Date:
        case FieldType::DateTime:
            b.cType = SQL_C_TYPE_TIMESTAMP;
            b.sqlType = SQL_TYPE_TIMESTAMP;
            b.columnSize = 19;
            b.bytes.assign(sizeof(SQL_TIMESTAMP_STRUCT), 0);
            break;
        default: break;
    }
    return b;
}

}  // namespace

std::string exactDecimalText(double value) {
    if (!std::isfinite(value)) throw DbError::usage("Um parâmetro numérico não é um número finito");
    // Also turns negative zero into "0"; to_chars would write "-0".
    if (value == 0) return "0";
    // Room for the longest fixed form: a tiny double runs to a little over 320 decimals.
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

bool toNumericStruct(const std::string &decimalText, SQL_NUMERIC_STRUCT &out) {
    out = SQL_NUMERIC_STRUCT{};
    out.sign = 1;
    size_t digits = 0, scale = 0;
    bool afterPoint = false, significant = false;
    for (char c : decimalText) {
        if (c == '-') {
            out.sign = 0;
        } else if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (afterPoint) ++scale;
            significant = significant || c != '0';
            if (significant) ++digits;
            // The value times ten plus the digit, over 16 little-endian bytes.
            unsigned carry = static_cast<unsigned>(c - '0');
            // "300" goes 3, 30, 300: the last step leaves 0x2C in the first byte and carries 1
            // into the second.
            for (auto &byte : out.val) {
                const unsigned v = byte * 10u + carry;
                byte = static_cast<SQLCHAR>(v & 0xFF);
                carry = v >> 8;
            }
        }
    }
    // Leading zeros do not count as digits, but decimals count toward the scale: "0.05" has 1
    // digit and scale 2, so the precision becomes 2.
    const size_t precision = std::max<size_t>({digits, scale, 1});
    // 38 digits fit in the 16 bytes; a longer text may have lost its top carry, but that value is
    // refused here and out must not be used.
    if (precision > 38) return false;
    out.precision = static_cast<SQLCHAR>(precision);
    out.scale = static_cast<SQLSCHAR>(scale);
    return true;
}

ParameterBinding bindingFor(const ParamValue &value, Dialect dialect) {
    // Unknown counts as null here, so the Unknown cases of the two value bindings are not reached
    // from this path.
    const bool isNull = value.isNull || value.type == FieldType::Unknown ||
                        (value.type == FieldType::Text && value.text.empty());
    if (isNull) return nullBinding(value.type, dialect);
    return dialect == Dialect::Sqlite ? sqliteBinding(value) : serverBinding(value, dialect);
}

}  // namespace conferencia::db::odbc
