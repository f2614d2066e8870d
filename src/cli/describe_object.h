#pragma once
// SQL*Plus's DESCRIBE (DESC): the columns of a table or view as the data
// dictionary gives them (ALL_TAB_COLUMNS), so it reads the same from the
// embedded database and from an Oracle server over ODBC.

#include <optional>
#include <string>
#include <string_view>

namespace conferencia::db {
class Database;
}

namespace conferencia::cli {

/// The object a "DESC name" or "DESCRIBE name" statement names (a trailing
/// ";" allowed), as written; nullopt when the statement is no DESCRIBE.
std::optional<std::string> describedName(std::string_view statement);

/// The description SQL*Plus prints, a header of Name, Null? and Type and a
/// line per column in column order. "schema.name" or a bare name: a bare
/// one is looked for among the session user's objects, then among SYS's
/// (DUAL, the dictionary). nullopt when the dictionary has no such object.
std::optional<std::string> describeObject(db::Database &database, std::string_view name);

/// Oracle's answer to a DESCRIBE of an object that does not exist.
std::string describeNotFoundMessage(std::string_view name);

}  // namespace conferencia::cli
