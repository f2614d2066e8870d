#include "odbc_diagnostics.h"

#include <cctype>
#include <cstdlib>

#include "platform/db/oracle/server_error_wording.h"

namespace conferencia::db::odbc {
namespace {

constexpr const char *kLostConnection = "A conexão com o banco de dados foi perdida";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Position of the first "ORA-" followed by five digits, or npos.
size_t findOracleCode(std::string_view text) {
    for (size_t pos = text.find("ORA-"); pos != std::string_view::npos; pos = text.find("ORA-", pos + 1)) {
        if (pos + 9 > text.size()) break;
        bool digits = true;
        for (size_t i = pos + 4; i < pos + 9; ++i) digits = digits && isDigit(text[i]);
        if (digits) return pos;
    }
    return std::string_view::npos;
}

// The SQLite ODBC driver ends its messages with SQLite's result code: " (1)".
std::string withoutSqliteResultCode(std::string text) {
    if (text.size() < 4 || text.back() != ')') return text;
    const size_t open = text.rfind(" (");
    if (open == std::string::npos) return text;
    for (size_t i = open + 2; i + 1 < text.size(); ++i)
        if (!isDigit(text[i])) return text;
    text.erase(open);
    return text;
}

std::vector<std::string> technicalContext(const std::vector<DiagnosticRecord> &records, std::string_view what) {
    std::vector<std::string> context;
    for (const auto &r : records)
        context.push_back("ODBC " + std::string(what) + ": SQLSTATE " + r.sqlState + ", código nativo " +
                          std::to_string(r.nativeError) + ": " + r.message);
    return context;
}

}  // namespace

std::string stripDriverPrefixes(std::string_view message) {
    size_t start = 0;
    while (start < message.size() && message[start] == '[') {
        const size_t close = message.find(']', start);
        if (close == std::string_view::npos) break;
        start = close + 1;
    }
    std::string text(message.substr(start));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

static bool isLostConnectionCode(int code) { return code == 3113 || code == 3114 || code == 3135 || code == 1012 || code == 2396; }

bool reportsLostConnection(const std::vector<DiagnosticRecord> &records) {
    for (const auto &r : records) {
        if (r.sqlState.rfind("08", 0) == 0) return true;
        const size_t ora = findOracleCode(r.message);
        if (ora != std::string::npos && isLostConnectionCode(std::atoi(r.message.c_str() + ora + 4))) return true;
    }
    return false;
}

bool isLostConnection(const DbError &error) {
    if (error.category() != ErrorCategory::Connection) return false;
    return isLostConnectionCode(error.code()) || error.message().rfind(kLostConnection, 0) == 0;
}

DbError errorFromDiagnostics(const std::vector<DiagnosticRecord> &records, Dialect dialect, std::string_view what) {
    auto context = technicalContext(records, what);
    const bool lost = reportsLostConnection(records);

    for (const auto &r : records) {
        std::string text = stripDriverPrefixes(r.message);
        if (dialect == Dialect::Sqlite) text = withoutSqliteResultCode(std::move(text));
        const size_t ora = findOracleCode(text);
        if (ora == std::string::npos) continue;
        const int code = std::atoi(text.c_str() + ora + 4);
        size_t body = ora + 9;
        if (body < text.size() && text[body] == ':') ++body;
        while (body < text.size() && text[body] == ' ') ++body;
        const DbError server = DbError::server(code, text.substr(body));
        if (lost) return DbError(ErrorCategory::Connection, code, server.message(), std::move(context));
        return DbError(ErrorCategory::Server, code, server.message(), std::move(context));
    }

    const std::string first = records.empty() ? std::string("o driver ODBC não deu diagnóstico")
                                              : stripDriverPrefixes(records.front().message);
    if (lost) return DbError(ErrorCategory::Connection, 0, std::string(kLostConnection) + ": " + first, std::move(context));
    if (dialect == Dialect::Sqlite && !records.empty() && records.front().sqlState == "HY000") {
        const DbError worded = oracle::serverErrorFromMessage(withoutSqliteResultCode(first));
        return DbError(worded.category(), worded.code(), worded.message(), std::move(context));
    }
    const bool fromServer = !records.empty() && records.front().sqlState.rfind("IM", 0) != 0;
    return DbError(fromServer ? ErrorCategory::Server : ErrorCategory::Connection, 0, first, std::move(context));
}

}  // namespace conferencia::db::odbc
