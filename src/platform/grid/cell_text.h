#pragma once
// The displayed text of one result cell, Qt-free: numbers in the column's
// display format with the given separators, dates as dd/MM/yyyy and, when
// the value has a time of day, dd/MM/yyyy hh:mm:ss.

#include <string>

#include "platform/db/row_set.h"
#include "platform/grid/display_format.h"

namespace conferencia::grid {

/// "dd/MM/yyyy", plus " hh:mm:ss" when the value (rounded to the second)
/// is not midnight.
std::string formatDate(db::DateTime value);

/// Text of `cell` as a grid shows it; a null cell gives "". `maxLength`
/// cuts texts to that many characters (0: whole).
std::string cellText(const db::RowSet &rows, const db::Cell &cell, const DisplayFormat &format,
                     const NumberSeparators &separators, int maxLength = 0);

/// The text folded for comparisons that ignore letter case and the accents
/// of Latin letters ("Ação" and "acao" fold alike).
std::string foldText(std::string_view text);
/// foldText appended to `out`, for building many keys in one buffer.
void appendFolded(std::string &out, std::string_view text);

}  // namespace conferencia::grid
