#pragma once
// A result as tab-separated text: a header line with the column names, then
// one line per row; numbers with "." and no grouping, dates as yyyy-mm-dd,
// date-times as yyyy-mm-dd hh:mm:ss, null as empty. Tabs, line breaks and
// backslashes inside texts are written as \t, \n, \r and \\.

#include <ostream>

#include "platform/db/row_set.h"

namespace conferencia::cli {

void writeTsv(const db::RowSet &rows, std::ostream &out);

}  // namespace conferencia::cli
