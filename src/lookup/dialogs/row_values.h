#pragma once
// Values of a fetched result as the lookup dialogs hand them on: display
// texts for the grid, typed values for the callers, and texts for the
// multi-select list.

#include <QString>
#include <QVariant>

#include <cstddef>
#include <string>

#include "platform/db/row_set.h"

namespace conferencia::lookup {

/// The cell as the grid shows it: numbers with "." and no grouping, dates
/// through the layer's date formatter, null as an empty text.
QString cellDisplayText(const db::RowSet &rows, size_t row, size_t column);

/// The cell as the dialogs return it: an invalid QVariant for null (the
/// dialogs' Null), qlonglong, double, QString, or QDateTime for dates.
QVariant cellValue(const db::RowSet &rows, size_t row, size_t column);

/// The cell as a sort key: numbers and dates as numbers, texts as texts.
QVariant cellSortKey(const db::RowSet &rows, size_t row, size_t column);

/// The cell as text in the layer's conventions (Field::asString); null gives "".
std::string cellText(const db::RowSet &rows, size_t row, size_t column);

/// What `conferencia pesquisa` prints for a returned value: "Null" for an
/// invalid QVariant, dates as dd/MM/yyyy (with the time when it is not
/// midnight), other values as their text.
QString valueText(const QVariant &value);

}  // namespace conferencia::lookup
