/*
 * Converts single cells of a fetched row set into display text, typed values or sort keys, each
 * function switching on the kind stored in the cell rather than on the column type. The column
 * type is consulted just for dates, to choose between date and date-time formatting. cellText is
 * the common formatter that cellDisplayText falls back on, while valueText works later, on values
 * already detached from the rows.
 */
#include "lookup/dialogs/row_values.h"

#include <QDateTime>

#include "platform/db/date_time.h"
#include "platform/db/query.h"

namespace conferencia::lookup {
namespace {

// A date cell carries the same kind with or without a time, so the column decides; a column type
// other than Date is formatted as DateTime.
db::FieldType dateKind(const db::RowSet &rows, size_t column) {
    return rows.columns()[column].type == db::FieldType::Date ? db::FieldType::Date : db::FieldType::DateTime;
}

}  // namespace

std::string cellText(const db::RowSet &rows, size_t row, size_t column) {
    const db::Cell &c = rows.cell(row, column);
    switch (c.kind) {
        case db::Cell::Null: return {};
        case db::Cell::Integer: return std::to_string(c.i);
        case db::Cell::Float: return db::formatNumber(c.d);
        case db::Cell::Text: return std::string(rows.text(c));
        case db::Cell::DateTime: return db::formatDateText(c.d, dateKind(rows, column));
    }
    return {};
}

QString cellDisplayText(const db::RowSet &rows, size_t row, size_t column) {
    const db::Cell &c = rows.cell(row, column);
    // Text is decoded as UTF-8 straight from the view, by length, which avoids an intermediate
    // std::string and needs no terminating zero.
    if (c.kind == db::Cell::Text) {
        const std::string_view text = rows.text(c);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return QString::fromStdString(cellText(rows, row, column));
}

QVariant cellValue(const db::RowSet &rows, size_t row, size_t column) {
    const db::Cell &c = rows.cell(row, column);
    switch (c.kind) {
        case db::Cell::Null: return {};
        case db::Cell::Integer: return QVariant::fromValue<qlonglong>(c.i);
        case db::Cell::Float: return c.d;
        case db::Cell::Text: return cellDisplayText(rows, row, column);
        case db::Cell::DateTime: {
            const db::CivilDateTime t = db::toCivil(c.d);
            return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
        }
    }
    return {};
}

QVariant cellSortKey(const db::RowSet &rows, size_t row, size_t column) {
    const db::Cell &c = rows.cell(row, column);
    switch (c.kind) {
        case db::Cell::Null: return {};
        // Integers are widened so that they compare with Float and DateTime keys as one type.
        case db::Cell::Integer: return static_cast<double>(c.i);
        case db::Cell::Float:
        case db::Cell::DateTime: return c.d;
        case db::Cell::Text: return cellDisplayText(rows, row, column);
    }
    return {};
}

QString valueText(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("Null");
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime t = value.toDateTime();
        // Midnight counts as "no time": 5 March 2024 00:00:00 gives "05/03/2024", while 14:30 that
        // day gives "05/03/2024 14:30:00".
        return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("dd/MM/yyyy"))
                                       : t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    if (value.typeId() == QMetaType::Double)
        return QString::fromStdString(db::formatNumber(value.toDouble()));
    return value.toString();
}

}  // namespace conferencia::lookup
