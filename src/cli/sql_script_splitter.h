#pragma once
// Splits a SQL*Plus-style script into its statements, line by line, so that
// a file, standard input and the console read scripts alike.
//
// A statement ends with ";" (outside quotes and comments) or with a line
// holding only "/". A PL/SQL block (BEGIN, DECLARE, CREATE [OR REPLACE]
// FUNCTION/PROCEDURE/PACKAGE/TRIGGER/TYPE) keeps its semicolons and ends
// only with a "/" line. Between statements, blank lines, "--" comment lines
// and REM[ARK] lines are skipped; a "/" line there runs nothing; EXIT or
// QUIT ends the script. Line breaks may be CRLF.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::cli {

struct ScriptStatement {
    std::string text;      // without the ending ";" of a SQL statement; a block keeps its "end;"
    int line = 0;          // 1-based line of the script where it starts
    bool plsql = false;    // an anonymous block or a stored unit
};

/// True for text that starts, after blanks and comments, as a PL/SQL block
/// or the creation of a stored unit.
bool isPlsqlBlock(std::string_view statement);

/// True for COMMIT or ROLLBACK (optionally "WORK", any case) alone.
enum class TransactionControl { None, Commit, Rollback };
TransactionControl transactionControlOf(std::string_view statement);

/// A command of SQL*Plus's or psql's that takes its one line and no ";":
/// DESC[RIBE] name, EXEC[UTE] call (run as BEGIN call; END;), and those the
/// command does not offer (SET LINESIZE, SHOW, SPOOL, PROMPT, WHENEVER,
/// @script, \d ...), which are refused by name instead of running into the
/// next statement. SET ROLE and SET TRANSACTION are SQL statements.
enum class LineCommand { None, Describe, Execute, Unsupported };
LineCommand lineCommandOf(std::string_view line);
/// "EXEC call" as the block SQL*Plus runs: "BEGIN call; END;".
std::string executedBlock(std::string_view line);
/// The message for an Unsupported line command.
std::string unsupportedCommandMessage(std::string_view line);

class SqlScriptSplitter {
public:
    /// Feeds the next line (without its line break); returns the statements
    /// it ends (several when one line holds "a; b;").
    std::vector<ScriptStatement> addLine(std::string_view line);
    /// The statement left unended at the end of the script, if any.
    std::optional<ScriptStatement> finish();
    /// True while a statement has begun and not ended.
    bool pending() const { return !buffer_.empty(); }
    /// Drops the statement begun and not ended (Ctrl-C in the console).
    void discardPending();
    /// True once an EXIT or QUIT line was read.
    bool exited() const { return exited_; }
    /// Lines of the pending statement so far.
    int pendingLines() const { return pendingLines_; }

private:
    enum class State { Code, SingleQuote, DoubleQuote, QQuote, BlockComment };
    bool betweenStatements(std::string_view line);
    void scan(std::string_view line, std::vector<ScriptStatement> &out);
    ScriptStatement take();

    std::string buffer_;
    int line_ = 0;
    int startLine_ = 0;
    int pendingLines_ = 0;
    bool plsql_ = false;
    bool exited_ = false;
    State state_ = State::Code;
    char qClose_ = 0;
};

/// Every statement of a whole script, as SqlScriptSplitter reads it.
std::vector<ScriptStatement> splitSqlScript(std::string_view script);

}  // namespace conferencia::cli
