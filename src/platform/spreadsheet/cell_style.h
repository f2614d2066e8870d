#pragma once
// Which number format a cell gets, decided the same way by both writers.

#include "platform/spreadsheet/sheet_source.h"

namespace conferencia::spreadsheet {

enum class CellStyle { General, Integer, Money, Date, DateTime };
inline constexpr int kCellStyleCount = 5;

inline constexpr const char *kIntegerFormat = "0";
inline constexpr const char *kMoneyFormat = "#,##0.00";
inline constexpr const char *kDateFormat = "dd/mm/yyyy";
inline constexpr const char *kDateTimeFormat = "dd/mm/yyyy hh:mm:ss";

/// The style of a number or date-time value in a column of `kind`. A
/// date-time value outside a date column keeps its time of day; a plain
/// number in a date column is taken as a day count.
constexpr CellStyle styleFor(ColumnKind kind, CellValue::Type type) {
    switch (kind) {
    case ColumnKind::Date: return CellStyle::Date;
    case ColumnKind::DateTime: return CellStyle::DateTime;
    default: break;
    }
    if (type == CellValue::Type::DateTime) return CellStyle::DateTime;
    switch (kind) {
    case ColumnKind::Integer: return CellStyle::Integer;
    case ColumnKind::Money: return CellStyle::Money;
    default: return CellStyle::General;
    }
}

}  // namespace conferencia::spreadsheet
