#pragma once
// The embedded engine's plan of a statement of the Oracle dialect, in lines
// a support analyst reads: which table is read whole, which through which
// index, where rows are sorted. The plan is the engine's own (EXPLAIN QUERY
// PLAN of the translated statement), with the server's names for tables.

#include <optional>
#include <string>
#include <vector>

namespace conferencia::db {
class DriverConnection;
}

namespace conferencia::db::sqlite {

/// True for a connection of the embedded database.
bool isEmbeddedConnection(const DriverConnection &connection);

/// One line per step of the plan, indented by two blanks per level. nullopt
/// when `connection` is not one of the embedded database (an Oracle server
/// explains its own plans). Nothing runs: binds need no values. Throws
/// DbError as the statement's translation or preparation would, and for a
/// block or SET ROLE, which have no plan.
std::optional<std::vector<std::string>> queryPlan(DriverConnection &connection, const std::string &statement);

/// One line of EXPLAIN QUERY PLAN (its "detail") in the server's names and
/// in Portuguese. `aliases` maps an alias of the translated statement to the
/// server's name of its table ("T" to "NORVA_FIN.TITULO_RECEBER").
std::string planLine(const std::string &detail, const std::vector<std::pair<std::string, std::string>> &aliases);

}  // namespace conferencia::db::sqlite
