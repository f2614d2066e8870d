#pragma once
// EXPLAIN PLAN FOR and DBMS_XPLAN.DISPLAY as SQL*Plus users write them. On
// the embedded database the session keeps the last plan explained and
// DISPLAY prints it; an Oracle server (ODBC) runs both statements itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::db {
class Database;
}

namespace conferencia::cli {

/// The statement of "EXPLAIN PLAN FOR statement" (a trailing ";" allowed);
/// nullopt for any other statement.
std::optional<std::string> explainedStatement(std::string_view statement);

/// True for "SELECT * FROM TABLE(DBMS_XPLAN.DISPLAY)" (any case and
/// spacing, with or without "()" and a trailing ";").
bool isPlanDisplay(std::string_view statement);

/// The embedded engine's plan of `statement`, a heading and a line per step;
/// nullopt on a connection to an Oracle server. Throws DbError.
std::optional<std::vector<std::string>> explainPlan(db::Database &database, const std::string &statement);

/// One session's EXPLAIN PLAN FOR and DISPLAY, for a script or a console
/// that runs statements one after another on the same connection.
class PlanSession {
public:
    /// The lines to print when `statement` is an EXPLAIN PLAN FOR or a
    /// DISPLAY on the embedded database; nullopt for any other statement and
    /// on an Oracle server, where the caller runs it as it is. Throws DbError
    /// (the explained statement's own error).
    std::optional<std::vector<std::string>> run(db::Database &database, std::string_view statement);

private:
    std::optional<std::vector<std::string>> lastPlan_;
};

}  // namespace conferencia::cli
