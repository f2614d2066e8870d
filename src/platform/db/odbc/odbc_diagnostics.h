#pragma once
// The diagnostic records of an ODBC call and how they become the layer's
// one error type.
//
// Users read the server's message without the driver manager's and the
// driver's bracketed prefixes ("[Oracle][ODBC][Ora]"); the SQLSTATE, the
// native code and the message as the driver gave it go to the context lines,
// the technical text.

#include <string>
#include <string_view>
#include <vector>

#include "odbc_dialect.h"
#include "platform/db/db_error.h"

namespace conferencia::db::odbc {

struct DiagnosticRecord {
    std::string sqlState;  // five characters, "HY000"
    long nativeError = 0;
    std::string message;   // as the driver gave it, prefixes included
};

/// The message without its leading "[...]" groups and trailing blanks.
std::string stripDriverPrefixes(std::string_view message);

/// True when the records say that the connection is gone (SQLSTATE class 08,
/// ORA-03113, ORA-03114, ORA-03135, ORA-01012, ORA-02396).
bool reportsLostConnection(const std::vector<DiagnosticRecord> &records);

/// True for the error errorFromDiagnostics gives for a lost connection.
bool isLostConnection(const DbError &error);

/// The error for a failed call. The first record carrying "ORA-nnnnn" gives
/// the code and the text; on SQLite, SQLite's own messages are worded as the
/// embedded connection words them; otherwise the server's message stands.
/// A lost connection is an error of category Connection, saying so.
/// `what` names the failing step for the context ("SQLExecute").
DbError errorFromDiagnostics(const std::vector<DiagnosticRecord> &records, Dialect dialect, std::string_view what);

}  // namespace conferencia::db::odbc
