#include "result_fetcher.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/db/date_time.h"
#include "platform/db/db_error.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/quoted_names.h"
#include "sqlite_errors.h"

namespace conferencia::db::sqlite {
namespace {

struct ColumnSeen {
    oracle::ColumnTyping typing = oracle::ColumnTyping::ByValue;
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
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            const std::string_view text(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
            if (oracle::textMayBeDate(s.typing)) {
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

// The columns' names and how each is typed.
std::vector<ColumnInfo> describeColumns(sqlite3_stmt *stmt, const std::vector<oracle::ColumnTyping> &statement,
                                        std::vector<ColumnSeen> &seen) {
    const int n = sqlite3_column_count(stmt);
    std::vector<ColumnInfo> columns(static_cast<size_t>(n));
    seen.assign(static_cast<size_t>(n), ColumnSeen{});
    for (int c = 0; c < n; ++c) {
        const auto column = static_cast<size_t>(c);
        const char *name = sqlite3_column_name(stmt, c);
        columns[column].name = oracle::withoutLetterMarks(name ? name : "");
        seen[column].typing = oracle::columnTyping(oracle::declaredTyping(sqlite3_column_decltype(stmt, c)), statement, column);
        columns[column].type = oracle::announcedType(seen[column].typing);
    }
    return columns;
}

}  // namespace

void fetchAllRows(sqlite3 *db, sqlite3_stmt *stmt, RowSet &rows, const std::vector<oracle::ColumnTyping> &statement) {
    const int n = sqlite3_column_count(stmt);
    std::vector<ColumnSeen> seen;
    rows.setColumns(describeColumns(stmt, statement, seen));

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
        const FieldType type = oracle::decidedType(s.typing, s.number, s.dateText, s.otherText);
        cols[c].type = type;

        // A date column that holds other texts too gives its dates back as text.
        if (type == FieldType::Text && s.dateText) {
            for (size_t r = 0; r < rowCount; ++r) {
                Cell &cell = rows.cell(r, c);
                if (cell.kind == Cell::DateTime) rows.setText(cell, formatIso(cell.d));
            }
        }
    }
}

}  // namespace conferencia::db::sqlite

namespace conferencia::db::sqlite {

void fetchRowsForward(sqlite3 *db, sqlite3_stmt *stmt, RowReceiver &receiver, const std::vector<oracle::ColumnTyping> &statement) {
    std::vector<ColumnSeen> seen;
    receiver.columns(describeColumns(stmt, statement, seen));
    const int n = sqlite3_column_count(stmt);
    ForwardRow row;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        row.reset(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            const auto column = static_cast<size_t>(c);
            readCell(stmt, c, row.cell(column), seen[column], row);
        }
        receiver.row(row);
    }
    if (rc != SQLITE_DONE) throw serverErrorFrom(db, rc, stmt);
}

}  // namespace conferencia::db::sqlite
