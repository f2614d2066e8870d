#include "result_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/db/connection_params.h"
#include "platform/db/date_time.h"
#include "platform/db/oracle/quoted_names.h"
#include "wide_text.h"
#include "platform/text/number_text.h"

namespace conferencia::db::odbc {
namespace {

// Bytes asked of SQLGetData at a time; also the room for a fixed-size value, which must fit in one
// piece.
constexpr size_t kRowByRowChunk = 4096;

// What a column of unknown type showed so far (SQLite only).
struct Seen {
    bool number = false;
    bool dateText = false;
    bool otherText = false;
};

// The embedded driver's reading of a declared type.
ColumnPlan::Declared declaredKind(const std::string &typeName) {
    // Date words are tested first, and whatever matches nothing counts as a number: "DATETIME"
    // gives Date, "VARCHAR2(20)" gives Text, "INTEGER" and an empty name give Number.
    const std::string upper = toUpperAscii(typeName);
    if (upper.find("DATE") != std::string::npos || upper.find("TIME") != std::string::npos) return ColumnPlan::Declared::Date;
    if (upper.find("CHAR") != std::string::npos || upper.find("TEXT") != std::string::npos ||
        upper.find("CLOB") != std::string::npos)
        return ColumnPlan::Declared::Text;
    return ColumnPlan::Declared::Number;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The forms in which SQLite writes its numbers as text: "-12", "0", "1.5",
// "1.0e+20". Leading zeros, blanks or a plus sign make it a text.
enum class NumberForm { NotANumber, Integer, Real };
NumberForm numberForm(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const size_t intStart = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    const size_t intDigits = i - intStart;
    // "007" and "-" are refused here, while "0", "-0" and "0.5" go on.
    if (intDigits == 0 || (intDigits > 1 && s[intStart] == '0')) return NumberForm::NotANumber;
    // 18 digits always fit a 64-bit integer; longer whole numbers become doubles, which may round
    // them.
    if (i == s.size()) return intDigits <= 18 ? NumberForm::Integer : NumberForm::Real;
    if (s[i] == '.') {
        ++i;
        const size_t fracStart = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == fracStart) return NumberForm::NotANumber;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t expStart = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == expStart) return NumberForm::NotANumber;
    }
    // Anything left over, as in "1.5 kg", makes the whole value a text.
    return i == s.size() ? NumberForm::Real : NumberForm::NotANumber;
}

// One SQLite value, arriving as text, typed as the embedded driver types it.
void storeSqliteValue(RowSet &rows, Cell &cell, std::string_view text, const ColumnPlan &plan, Seen &seen) {
    if (plan.typing != oracle::ColumnTyping::Text) {
        const NumberForm form = numberForm(text);
        if (form != NumberForm::NotANumber) {
            const char *end = text.data() + text.size();
            if (form == NumberForm::Integer) {
                cell.kind = Cell::Integer;
                std::from_chars(text.data(), end, cell.i);
            } else {
                cell.kind = Cell::Float;
                std::from_chars(text.data(), end, cell.d);
            }
            seen.number = true;
            return;
        }
        if (oracle::textMayBeDate(plan.typing)) {
            if (text.size() == 19) {
                if (const auto parsed = parseIso(text)) {
                    cell.kind = Cell::DateTime;
                    cell.d = *parsed;
                    seen.dateText = true;
                    return;
                }
            }
        }
    }
    seen.otherText = true;
    rows.setText(cell, text);
}

void storeTimestamp(Cell &cell, const SQL_TIMESTAMP_STRUCT &ts) {
    cell.kind = Cell::DateTime;
    cell.d = toDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
}

// The embedded driver's decision, once every value has been seen.
void decideSqliteTypes(RowSet &rows, std::vector<ColumnPlan> &plans, const std::vector<Seen> &seen) {
    auto &cols = rows.columns();
    for (size_t c = 0; c < cols.size(); ++c) {
        const Seen &s = seen[c];
        const FieldType type = oracle::decidedType(plans[c].typing, s.number, s.dateText, s.otherText);
        cols[c].type = type;
        if (type == FieldType::Text && s.dateText)
            for (size_t r = 0; r < rows.rowCount(); ++r) {
                Cell &cell = rows.cell(r, c);
                if (cell.kind == Cell::DateTime) rows.setText(cell, formatIso(cell.d));
            }
    }
}

// Bytes of one row's value in a bound column. readBlocks uses it as the stride both when binding
// and when reading, so the plan's sizes must not change between the two.
size_t elementBytes(const ColumnPlan &p) {
    switch (p.read) {
        case ColumnPlan::Read::Utf8Text: return p.textUnits + 1;
        case ColumnPlan::Read::WideText: return (p.textUnits + 1) * sizeof(SQLWCHAR);
        case ColumnPlan::Read::Integer: return sizeof(SQLBIGINT);
        // A 64-bit integer takes up to 20 characters with its sign, and the terminator makes 21.
        case ColumnPlan::Read::IntegerText: return 24;
        case ColumnPlan::Read::Double: return sizeof(double);
        case ColumnPlan::Read::Timestamp: return sizeof(SQL_TIMESTAMP_STRUCT);
    }
    return 0;
}

SQLSMALLINT cTypeOf(ColumnPlan::Read read) {
    switch (read) {
        case ColumnPlan::Read::Utf8Text: return SQL_C_CHAR;
        case ColumnPlan::Read::WideText: return SQL_C_WCHAR;
        case ColumnPlan::Read::Integer: return SQL_C_SBIGINT;
        case ColumnPlan::Read::IntegerText: return SQL_C_CHAR;
        case ColumnPlan::Read::Double: return SQL_C_DOUBLE;
        case ColumnPlan::Read::Timestamp: return SQL_C_TYPE_TIMESTAMP;
    }
    return SQL_C_CHAR;
}

bool isText(ColumnPlan::Read read) { return read == ColumnPlan::Read::Utf8Text || read == ColumnPlan::Read::WideText; }

// The value at `data` of `length` bytes into `cell`.
void storeValue(RowSet &rows, Cell &cell, const ColumnPlan &plan, Seen &seen, const unsigned char *data, SQLLEN length,
                Dialect dialect) {
    if (length == SQL_NULL_DATA) {
        cell.kind = Cell::Null;
        return;
    }
    switch (plan.read) {
        case ColumnPlan::Read::Utf8Text: {
            const std::string_view text(reinterpret_cast<const char *>(data), static_cast<size_t>(length));
            if (dialect == Dialect::Sqlite) storeSqliteValue(rows, cell, text, plan, seen);
            else rows.setText(cell, text);
            break;
        }
        case ColumnPlan::Read::WideText:
            rows.setText(cell, fromWide(reinterpret_cast<const SQLWCHAR *>(data), static_cast<size_t>(length) / sizeof(SQLWCHAR)));
            break;
        case ColumnPlan::Read::Integer: {
            SQLBIGINT v;
            std::memcpy(&v, data, sizeof v);
            cell.kind = Cell::Integer;
            cell.i = v;
            break;
        }
        case ColumnPlan::Read::IntegerText: {
            const char *text = reinterpret_cast<const char *>(data);
            const char *end = text + length;
            cell.kind = Cell::Integer;
            if (std::from_chars(text, end, cell.i).ptr != end) {
                // Not a whole number after all (or beyond 64 bits).
                cell.kind = Cell::Float;
                cell.d = conferencia::text::parseNumber(std::string_view(text, length)).value_or(0);
            }
            break;
        }
        case ColumnPlan::Read::Double:
            cell.kind = Cell::Float;
            std::memcpy(&cell.d, data, sizeof cell.d);
            break;
        case ColumnPlan::Read::Timestamp: {
            SQL_TIMESTAMP_STRUCT ts;
            std::memcpy(&ts, data, sizeof ts);
            storeTimestamp(cell, ts);
            break;
        }
    }
}

// Releases the bound buffers' addresses from the statement whatever happens.
struct BindingReset {
    const Handle &statement;
    // Return codes are ignored, since a destructor must not throw. Array size 1 leaves the
    // statement as readRowByRow needs it, one row per fetch.
    ~BindingReset() {
        SQLFreeStmt(statement.get(), SQL_UNBIND);
        SQLSetStmtAttr(statement.get(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(statement.get(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttr(statement.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    }
};

}  // namespace

void ResultReader::describe(const Handle &statement) {
    SQLSMALLINT count = 0;
    statement.check(SQLNumResultCols(statement.get(), &count), dialect_, "SQLNumResultCols");
    plans_.clear();
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        statement.check(SQLDescribeCol(statement.get(), c, name, sizeof name, &nameLength, &sqlType, &size, &digits, &nullable),
                        dialect_, "SQLDescribeCol");
        ColumnPlan plan;
        plan.name.assign(reinterpret_cast<const char *>(name));
        // The embedded server's headings carry the translation's marks of small letters.
        if (dialect_ == Dialect::Sqlite) plan.name = oracle::withoutLetterMarks(plan.name);
        if (dialect_ == Dialect::Sqlite) {
            // Everything comes as text; the declared type of a table's column
            // decides as on the embedded connection, expressions have none.
            SQLCHAR table[512] = {}, typeName[256] = {};
            SQLSMALLINT length = 0;
            SQLColAttribute(statement.get(), c, SQL_DESC_TABLE_NAME, table, sizeof table, &length, nullptr);
            SQLColAttribute(statement.get(), c, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &length, nullptr);
            plan.read = ColumnPlan::Read::Utf8Text;
            plan.declared = table[0] ? declaredKind(reinterpret_cast<const char *>(typeName)) : ColumnPlan::Declared::None;
            plan.typing = oracle::columnTyping(
                table[0] ? oracle::declaredTyping(reinterpret_cast<const char *>(typeName)) : oracle::ColumnTyping::ByValue,
                statementTypings_, static_cast<size_t>(c - 1));
            // The SQLite ODBC driver fills each buffer to its end, so a number or
            // a date gets room for its text only (a longer value widens it).
            const bool shortText = plan.declared == ColumnPlan::Declared::Number || plan.declared == ColumnPlan::Declared::Date;
            plan.textUnits = shortText ? 32 : std::max<size_t>(size, 32);
        } else {
            const auto integerRead = dialect_ == Dialect::Oracle ? ColumnPlan::Read::IntegerText : ColumnPlan::Read::Integer;
            switch (sqlType) {
                case SQL_INTEGER:
                case SQL_SMALLINT:
                case SQL_TINYINT:
                case SQL_BIGINT:
                case SQL_BIT:
                    plan.read = integerRead;
                    plan.type = FieldType::Float;
                    break;
                case SQL_DECIMAL:
                case SQL_NUMERIC:
                    plan.read = digits == 0 && size > 0 && size <= 18 ? integerRead : ColumnPlan::Read::Double;
                    plan.type = FieldType::Float;
                    break;
                case SQL_FLOAT:
                case SQL_REAL:
                case SQL_DOUBLE:
                    plan.read = ColumnPlan::Read::Double;
                    plan.type = FieldType::Float;
                    break;
                case SQL_TYPE_DATE:
                case SQL_TYPE_TIMESTAMP:
                case SQL_DATE:
                case SQL_TIMESTAMP:
                    plan.read = ColumnPlan::Read::Timestamp;
                    plan.type = FieldType::DateTime;
                    break;
                default:
                    plan.read = ColumnPlan::Read::WideText;
                    plan.type = FieldType::Text;
                    plan.textUnits = size;
            }
        }
        if (isText(plan.read) && (plan.textUnits == 0 || plan.textUnits > kMaxBoundTextUnits)) rowByRow_ = true;
        plans_.push_back(std::move(plan));
    }
}

ResultReader::Outcome ResultReader::read(const Handle &statement, RowSet &rows) {
    // Skipped on a repeat, so the widened textUnits from the last pass are kept instead of the
    // described sizes.
    if (plans_.empty()) describe(statement);
    rows.clear();
    std::vector<ColumnInfo> columns;
    for (const auto &p : plans_) columns.push_back({p.name, p.type});
    rows.setColumns(std::move(columns));
    if (!rowByRow_) {
        if (readBlocks(statement, rows) == Outcome::ExecuteAgain) {
            // Earlier blocks may already be in rows; the caller gets none of a result that has to
            // be read anew.
            rows.clear();
            return Outcome::ExecuteAgain;
        }
    } else {
        readRowByRow(statement, rows);
    }
    return Outcome::Complete;
}

ResultReader::Outcome ResultReader::readBlocks(const Handle &statement, RowSet &rows) {
    const size_t n = plans_.size();
    std::vector<std::vector<unsigned char>> buffers(n);
    std::vector<std::vector<SQLLEN>> lengths(n, std::vector<SQLLEN>(blockRows_));
    std::vector<SQLUSMALLINT> status(blockRows_);
    SQLULEN fetched = 0;

    // Declared after the vectors and fetched, so it is destroyed first and the statement lets go
    // of their addresses while they still exist, on an exception too.
    BindingReset reset{statement};
    statement.check(SQLSetStmtAttr(statement.get(), SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
                    dialect_, "SQLSetStmtAttr(SQL_ATTR_ROW_BIND_TYPE)");
    statement.check(SQLSetStmtAttr(statement.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(blockRows_), 0),
                    dialect_, "SQLSetStmtAttr(SQL_ATTR_ROW_ARRAY_SIZE)");
    // A driver may lower the block size (01S02): read back what it took.
    SQLULEN blockRows = blockRows_;
    SQLGetStmtAttr(statement.get(), SQL_ATTR_ROW_ARRAY_SIZE, &blockRows, 0, nullptr);
    if (blockRows == 0 || blockRows > blockRows_) blockRows = blockRows_;
    statement.check(SQLSetStmtAttr(statement.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), dialect_,
                    "SQLSetStmtAttr(SQL_ATTR_ROWS_FETCHED_PTR)");
    statement.check(SQLSetStmtAttr(statement.get(), SQL_ATTR_ROW_STATUS_PTR, status.data(), 0), dialect_,
                    "SQLSetStmtAttr(SQL_ATTR_ROW_STATUS_PTR)");
    for (size_t c = 0; c < n; ++c) {
        const size_t bytes = elementBytes(plans_[c]);
        // Holds the column's values for a block one after another: with 32 units a UTF-8 column
        // takes 33 bytes a row, 33792 for 1024 rows.
        buffers[c].resize(bytes * blockRows_);
        statement.check(SQLBindCol(statement.get(), static_cast<SQLUSMALLINT>(c + 1), cTypeOf(plans_[c].read), buffers[c].data(),
                                   static_cast<SQLLEN>(bytes), lengths[c].data()),
                        dialect_, "SQLBindCol");
    }

    std::vector<Seen> seen(n);
    for (;;) {
        const SQLRETURN rc = statement.check(SQLFetch(statement.get()), dialect_, "SQLFetch");
        if (rc == SQL_NO_DATA) break;
        // First look for texts longer than their buffers.
        bool truncated = false;
        // The whole block is checked before any of it is stored, so all text columns cut in this
        // block are widened in one go.
        for (size_t c = 0; c < n; ++c) {
            if (!isText(plans_[c].read)) continue;
            const size_t unit = plans_[c].read == ColumnPlan::Read::WideText ? sizeof(SQLWCHAR) : 1;
            for (size_t r = 0; r < fetched; ++r) {
                const SQLLEN length = lengths[c][r];
                // SQL_NO_TOTAL is negative, so the cast makes it huge and it counts as too long.
                if (length == SQL_NULL_DATA || static_cast<size_t>(length) / unit <= plans_[c].textUnits) continue;
                truncated = true;
                const size_t needed = length == SQL_NO_TOTAL ? plans_[c].textUnits * 4 : static_cast<size_t>(length) / unit;
                // A 100-unit text in a 32-unit buffer gives max(64, 150) = 150; with SQL_NO_TOTAL
                // the guess is 128, which gives 192. Later rows are compared with the new size.
                plans_[c].textUnits = std::max(plans_[c].textUnits * 2, needed + needed / 2);
                if (plans_[c].textUnits > kMaxBoundTextUnits) rowByRow_ = true;
            }
        }
        if (truncated) {
            // Bounds the repeats: attempts_ is kept between calls, and at 3 the reader turns to
            // row by row, which needs no buffer sizes for text.
            if (++attempts_ >= 3) rowByRow_ = true;
            // The loop cannot go on: textUnits has changed, so the stride no longer fits the bound
            // buffers.
            return Outcome::ExecuteAgain;
        }
        for (size_t r = 0; r < fetched; ++r) {
            if (status[r] == SQL_ROW_ERROR) throw DbError(ErrorCategory::Server, 0, "O driver ODBC não leu uma linha do resultado");
            if (status[r] == SQL_ROW_NOROW) continue;
            Cell *cells = rows.appendRow();
            for (size_t c = 0; c < n; ++c) {
                const size_t bytes = elementBytes(plans_[c]);
                // Row r starts r strides into the column's buffer: with 33 bytes a row, row 2
                // begins at byte 66.
                storeValue(rows, cells[c], plans_[c], seen[c], buffers[c].data() + r * bytes, lengths[c][r], dialect_);
            }
        }
    }
    // Needs the complete result, since a text in the last row can change the type of the column.
    if (dialect_ == Dialect::Sqlite) decideSqliteTypes(rows, plans_, seen);
    return Outcome::Complete;
}

void ResultReader::readRowByRow(const Handle &statement, RowSet &rows) {
    const size_t n = plans_.size();
    std::vector<Seen> seen(n);
    std::vector<unsigned char> chunk(kRowByRowChunk);
    std::string text;
    for (;;) {
        const SQLRETURN rc = statement.check(SQLFetch(statement.get()), dialect_, "SQLFetch");
        if (rc == SQL_NO_DATA) break;
        Cell *cells = rows.appendRow();
        // Columns are read left to right, because drivers need not support any other order in
        // SQLGetData.
        for (size_t c = 0; c < n; ++c) {
            const ColumnPlan &plan = plans_[c];
            const auto column = static_cast<SQLUSMALLINT>(c + 1);
            SQLLEN length = 0;
            if (!isText(plan.read)) {
                statement.check(SQLGetData(statement.get(), column, cTypeOf(plan.read), chunk.data(), static_cast<SQLLEN>(chunk.size()), &length),
                                dialect_, "SQLGetData");
                storeValue(rows, cells[c], plan, seen[c], chunk.data(), length, dialect_);
                continue;
            }
            // A text in pieces: each full piece ends with a terminator that is not part of it.
            const size_t unit = plan.read == ColumnPlan::Read::WideText ? sizeof(SQLWCHAR) : 1;
            text.clear();
            bool isNull = false;
            for (;;) {
                const SQLRETURN got = statement.check(
                    SQLGetData(statement.get(), column, cTypeOf(plan.read), chunk.data(), static_cast<SQLLEN>(chunk.size()), &length),
                    dialect_, "SQLGetData");
                // Comes when the previous piece turned out to be the last, as can happen after
                // SQL_NO_TOTAL.
                if (got == SQL_NO_DATA) break;
                if (length == SQL_NULL_DATA) {
                    isNull = true;
                    break;
                }
                // length counts what was left before this call. A 10000-byte UTF-8 text with 4095
                // bytes of room reports 10000, 5905 and 1810, and is joined from pieces of 4095,
                // 4095 and 1810.
                const size_t room = chunk.size() - unit;
                const bool partial = length == SQL_NO_TOTAL || static_cast<size_t>(length) > room;
                text.append(reinterpret_cast<const char *>(chunk.data()), partial ? room : static_cast<size_t>(length));
                if (!partial) break;
            }
            // isNull keeps a null apart from an empty text, which arrives with length 0.
            storeValue(rows, cells[c], plan, seen[c], reinterpret_cast<const unsigned char *>(text.data()),
                       isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(text.size()), dialect_);
        }
    }
    if (dialect_ == Dialect::Sqlite) decideSqliteTypes(rows, plans_, seen);
}

}  // namespace conferencia::db::odbc
