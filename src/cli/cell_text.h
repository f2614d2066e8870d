#pragma once
// A cell that is not a text, written as the CSV and table outputs show it:
// numbers with no grouping and "." (or "," when asked) as the decimal mark,
// dates as yyyy-mm-dd, date-times as yyyy-mm-dd hh:mm:ss, null as empty.

#include <string>

#include "platform/db/forward_row.h"

namespace conferencia::cli {

std::string nonTextCellText(const db::Cell &cell, char decimalMark = '.');

}  // namespace conferencia::cli
