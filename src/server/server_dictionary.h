#pragma once
// Oracle's data dictionary over the embedded database: ALL_TABLES,
// ALL_TAB_COLUMNS, ALL_VIEWS, ALL_OBJECTS, ALL_INDEXES, ALL_IND_COLUMNS,
// ALL_SEQUENCES and their USER_ forms, owned by SYS as on Oracle. Each is a
// TEMP view of the connection, read from SQLite's own catalogue at the time
// of the query, so a table's columns and indexes are those of the file. They
// list only what SQL may name: the server's bookkeeping stays out.

#include <sqlite3.h>

#include <span>
#include <string_view>

namespace conferencia::server {

/// The schema that owns the dictionary and DUAL.
inline constexpr std::string_view kDictionarySchema = "SYS";

/// The dictionary's objects (the views and DUAL); each one's physical name is
/// its own name, so that an unqualified name reaches it as on Oracle.
std::span<const std::string_view> dictionaryObjects();

/// Creates the dictionary's views on this connection; idempotent.
void createDictionaryViews(sqlite3 *db);

}  // namespace conferencia::server
