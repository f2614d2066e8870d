#pragma once
// The text that sends values written into a table's columns through
// ORA_COLUMN_VALUE (write_checks.h): INSERT and UPDATE, and MERGE's
// branches, write through these alone.

#include <cstddef>
#include <string>
#include <vector>

namespace conferencia::oracle {

/// ORA_COLUMN_VALUE(value, 'table', 'column'): `updating` for the values of
/// UPDATE, where a NOT NULL column set to NULL is ORA-01407 (ORA-01400, the
/// engine's own check, for INSERT).
void appendCheck(std::string &out, const std::string &value, const std::string &table, const std::string &column,
                 bool updating = false);

/// A column named by its place in the table (0 for the first), for INSERT
/// without a column list.
void appendPlaceCheck(std::string &out, const std::string &value, const std::string &table, std::size_t place);

/// The rows of a translated query, each column checked: `columns` names the
/// table's columns in order, or is empty for the first `count` columns.
std::string checkedRows(const std::string &query, const std::string &table, const std::vector<std::string> &columns,
                        std::size_t count, bool updating = false);

}  // namespace conferencia::oracle
