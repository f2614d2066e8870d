#pragma once
// The one error type of the database access layer.

#include <stdexcept>
#include <string>
#include <vector>

namespace conferencia::db {

enum class ErrorCategory {
    Server,       // the server refused: carries its ORA- code
    Connection,   // no connection, bad handle, unknown driver
    Translation,  // a statement shape the dialect translation does not handle
    Usage,        // the caller misused the layer (unknown field, closed query ...)
};

/// An error with the server's code and message and a context chain
/// ("while executing <statement>" with parameter names, never their values).
/// what() is the message followed by the context lines.
class DbError : public std::runtime_error {
public:
    DbError(ErrorCategory category, int code, std::string message, std::vector<std::string> context = {});

    ErrorCategory category() const { return category_; }
    /// The server's error number (942 for ORA-00942), 0 when none.
    int code() const { return code_; }
    /// The message alone, as the server words it ("ORA-00942: table or view does not exist").
    const std::string &message() const { return message_; }
    const std::vector<std::string> &context() const { return context_; }

    /// A copy with one more context line appended.
    DbError withContext(std::string line) const;

    /// "ORA-nnnnn: text" for a server error code.
    static DbError server(int code, const std::string &text, std::vector<std::string> context = {});
    static DbError usage(std::string message);
    static DbError connection(std::string message);

private:
    static std::string compose(const std::string &message, const std::vector<std::string> &context);

    ErrorCategory category_;
    int code_;
    std::string message_;
    std::vector<std::string> context_;
};

/// Statement text fit for an error context: secrets removed (the password of
/// IDENTIFIED BY "..."), long texts cut with an ellipsis.
std::string describeStatementForContext(const std::string &statement, const std::vector<std::string> &parameterNames);

}  // namespace conferencia::db
