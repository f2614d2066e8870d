#pragma once
// Runs the statements of one "conferencia sql" call: each result on the
// output in the chosen format (a blank line between two results), the
// count of rows touched and a block's success on the error stream.
//
// A script (a file, standard input, the console) is one transaction: its
// COMMIT and ROLLBACK end it and begin the next, and the end of the script
// commits, as SQL*Plus's exit does. A script stopped by an error rolls
// back what it had not committed.

#include <ostream>
#include <string>
#include <vector>

#include "cli/explain_plan.h"
#include "cli/output_format.h"
#include "cli/param_argument.h"
#include "cli/sql_script_splitter.h"

namespace conferencia::db {
class Database;
}

namespace conferencia::cli {

class SqlRunner {
public:
    SqlRunner(OutputChoice output, std::vector<ParamArgument> params, std::ostream &out, std::ostream &err)
        : output_(output), params_(std::move(params)), out_(out), err_(err) {}

    /// Runs one statement and prints what it gave. With `everyParam`, a
    /// --param the statement lacks is a UsageError; otherwise each
    /// statement takes the values of the parameters it has. Throws what the
    /// database throws; a failed write to the output is an error too.
    void run(const std::string &statement, bool plsql, bool everyParam);

    /// UsageError naming a --param that no statement of the script has.
    void requireParamsUsed(const std::vector<ScriptStatement> &script) const;

    /// --plano: each statement's plan is printed instead of running it.
    void setPlanOnly(bool planOnly) { planOnly_ = planOnly; }

private:
    /// DESCRIBE, EXPLAIN PLAN FOR and DBMS_XPLAN.DISPLAY (or, with --plano,
    /// any statement), answered here as SQL*Plus and the embedded engine
    /// answer them: true when `statement` was one of them.
    bool answeredHere(db::Database &database, const std::string &statement);
    void printLines(const std::vector<std::string> &lines);

    bool planOnly_ = false;
    PlanSession plans_;  // the session's last EXPLAIN PLAN FOR
    OutputChoice output_;
    std::vector<ParamArgument> params_;
    std::ostream &out_;
    std::ostream &err_;
    bool printed_ = false;  // a result is on the output: the next one comes after a blank line
};

/// One script's transaction on `database`, its statements run by `runner`.
class SqlScriptSession {
public:
    /// `stopOnError`: the first failure stops the script; otherwise it goes
    /// on. `withLines`: errors name the statement's line of the script.
    SqlScriptSession(db::Database &database, SqlRunner &runner, std::ostream &err, bool stopOnError, bool withLines);

    /// Runs one statement (COMMIT and ROLLBACK end the transaction here).
    /// False when it failed: the error was told on the error stream and,
    /// when the script stops, what was not committed has been rolled back.
    bool run(const ScriptStatement &statement);
    /// The end of the script: commits what is left.
    void finish();
    int failures() const { return failures_; }

private:
    void begin();

    db::Database &database_;
    SqlRunner &runner_;
    std::ostream &err_;
    bool stopOnError_;
    bool withLines_;
    int failures_ = 0;
};

/// Runs a whole script: exit code 0 when every statement went well, 1
/// otherwise (after the first failure unless `continueOnError`).
int runSqlScript(const std::vector<ScriptStatement> &script, db::Database &database, SqlRunner &runner,
                 std::ostream &err, bool continueOnError);

}  // namespace conferencia::cli
