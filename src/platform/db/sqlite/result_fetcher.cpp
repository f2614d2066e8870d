/*
 * Steps a prepared SQLite statement and turns each value into a Cell by its storage class, while a
 * ColumnSeen per column gathers which kinds of value turned up. Both fetchers first call
 * describeColumns, which sizes those records and sets the declared kinds, then pass each value
 * through readCell. One keeps the rows in a RowSet and settles the column types after the last
 * row; the other refills a single row and hands it on at once, so its columns keep the types
 * announced at the start.
 */
#include "result_fetcher.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/db/date_time.h"
#include "platform/db/db_error.h"
#include "platform/db/sqlite/oracle/number_format.h"
#include "platform/db/sqlite/oracle/quoted_names.h"
#include "sqlite_errors.h"

namespace conferencia::db::sqlite {
namespace {

enum class Declared { None, Date, Number, Text };

Declared declaredKind(const char *decltype_) {
    // SQLite reports no declared type for an expression; such a column is typed from its values
    // instead.
    if (!decltype_) return Declared::None;
    std::string upper(decltype_);
    for (auto &c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // Matching is by substring, dates first: TIMESTAMP(6) is a Date, NVARCHAR2(20) a Text.
    if (upper.find("DATE") != std::string::npos || upper.find("TIME") != std::string::npos) return Declared::Date;
    if (upper.find("CHAR") != std::string::npos || upper.find("TEXT") != std::string::npos ||
        upper.find("CLOB") != std::string::npos)
        return Declared::Text;
    // The fallback takes in everything unmatched, so a BLOB column starts as Number too and
    // becomes Text in fetchAllRows once a value is read as text.
    return Declared::Number;
}

// Lives across all rows of one fetch. The flags only ever go from false to true, and a null sets
// none of them.
struct ColumnSeen {
    Declared declared = Declared::None;
    bool number = false;
    bool dateText = false;
    bool otherText = false;
};

// Reads column `c` of the current row into `cell`; texts go to `storage`
// (a RowSet or a ForwardRow).
template <class Storage>
void readCell(sqlite3_stmt *stmt, int c, Cell &cell, ColumnSeen &s, Storage &storage) {
    switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            cell.kind = Cell::Integer;
            cell.i = sqlite3_column_int64(stmt, c);
            s.number = true;
            break;
        case SQLITE_FLOAT:
            cell.kind = Cell::Float;
            cell.d = sqlite3_column_double(stmt, c);
            // SQLite's arithmetic overflows to infinity where Oracle refuses.
            if (!oracle::withinNumberRange(cell.d)) throw DbError::server(1426, "numeric overflow");
            s.number = true;
            break;
        case SQLITE_NULL:
            cell.kind = Cell::Null;
            break;
        default: {
            // The text is fetched before its byte count, because the call may convert the value
            // and the count must describe the converted form. A null pointer becomes an empty
            // text.
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            const std::string_view text(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
            // A declared date column tries each value; an undeclared one stops at its first other
            // text. With a date, 'abc' and a date, the first becomes a DateTime cell and the third
            // stays text.
            if (s.declared == Declared::Date || (s.declared == Declared::None && !s.otherText)) {
                // The stored form is the only 19-character form parseIso accepts.
                if (text.size() == 19) {
                    if (const auto parsed = parseIso(text)) {
                        cell.kind = Cell::DateTime;
                        cell.d = *parsed;
                        s.dateText = true;
                        break;
                    }
                }
            }
            s.otherText = true;
            storage.setText(cell, text);
            break;
        }
    }
}

// The columns' names and declared kinds.
std::vector<ColumnInfo> describeColumns(sqlite3_stmt *stmt, std::vector<ColumnSeen> &seen) {
    const int n = sqlite3_column_count(stmt);
    std::vector<ColumnInfo> columns(static_cast<size_t>(n));
    seen.assign(static_cast<size_t>(n), ColumnSeen{});
    for (int c = 0; c < n; ++c) {
        const char *name = sqlite3_column_name(stmt, c);
        columns[static_cast<size_t>(c)].name = oracle::withoutLetterMarks(name ? name : "");
        const Declared declared = declaredKind(sqlite3_column_decltype(stmt, c));
        seen[static_cast<size_t>(c)].declared = declared;
        columns[static_cast<size_t>(c)].type = declared == Declared::Date     ? FieldType::DateTime
                                               : declared == Declared::Text   ? FieldType::Text
                                               : declared == Declared::Number ? FieldType::Float
                                                                              : FieldType::Unknown;
    }
    return columns;
}

}  // namespace

void fetchAllRows(sqlite3 *db, sqlite3_stmt *stmt, RowSet &rows) {
    const int n = sqlite3_column_count(stmt);
    std::vector<ColumnSeen> seen;
    rows.setColumns(describeColumns(stmt, seen));

    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Cell *cells = rows.appendRow();
        for (int c = 0; c < n; ++c) readCell(stmt, c, cells[c], seen[static_cast<size_t>(c)], rows);
    }
    if (rc != SQLITE_DONE) throw serverErrorFrom(db, rc, stmt);

    // Decide each column's type now that every value has been seen.
    auto &cols = rows.columns();
    const size_t rowCount = rows.rowCount();
    for (size_t c = 0; c < cols.size(); ++c) {
        const ColumnSeen &s = seen[c];
        // One text that is not a date turns a date, number or undeclared column into Text. Without
        // a declared type, text outranks dates and dates outrank numbers; only nulls, or no rows,
        // leave Unknown.
        FieldType type;
        if (s.declared == Declared::Date) type = s.otherText ? FieldType::Text : FieldType::DateTime;
        else if (s.declared == Declared::Text) type = FieldType::Text;
        else if (s.declared == Declared::Number) type = s.otherText ? FieldType::Text : FieldType::Float;
        else if (s.otherText) type = FieldType::Text;
        else if (s.dateText) type = FieldType::DateTime;
        else if (s.number) type = FieldType::Float;
        else type = FieldType::Unknown;
        cols[c].type = type;

        // A text column whose first values looked like dates gets them back as text.
        if (type == FieldType::Text && s.dateText) {
            // Only DateTime cells are rewritten; numbers and nulls in the column keep their kind.
            for (size_t r = 0; r < rowCount; ++r) {
                Cell &cell = rows.cell(r, c);
                if (cell.kind == Cell::DateTime) rows.setText(cell, formatIso(cell.d));
            }
        }
    }
}

}  // namespace conferencia::db::sqlite

namespace conferencia::db::sqlite {

void fetchRowsForward(sqlite3 *db, sqlite3_stmt *stmt, RowReceiver &receiver) {
    std::vector<ColumnSeen> seen;
    // The receiver learns the columns before the first step, so it gets them even when no row
    // follows or the step fails.
    receiver.columns(describeColumns(stmt, seen));
    const int n = sqlite3_column_count(stmt);
    ForwardRow row;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        row.reset(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            const auto column = static_cast<size_t>(c);
            readCell(stmt, c, row.cell(column), seen[column], row);
        }
        // The same row object is refilled on the next turn, so a receiver must copy whatever it
        // needs after this call.
        receiver.row(row);
    }
    if (rc != SQLITE_DONE) throw serverErrorFrom(db, rc, stmt);
}

}  // namespace conferencia::db::sqlite
