#include "db_error.h"

#include <cctype>
#include <cstdio>

namespace conferencia::db {

DbError::DbError(ErrorCategory category, int code, std::string message, std::vector<std::string> context)
    : std::runtime_error(compose(message, context)),
      category_(category),
      code_(code),
      message_(std::move(message)),
      context_(std::move(context)) {}

std::string DbError::compose(const std::string &message, const std::vector<std::string> &context) {
    std::string out = message;
    for (const auto &line : context) out += "\n" + line;
    return out;
}

DbError DbError::withContext(std::string line) const {
    auto ctx = context_;
    ctx.push_back(std::move(line));
    return DbError(category_, code_, message_, std::move(ctx));
}

DbError DbError::server(int code, const std::string &text, std::vector<std::string> context) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return DbError(ErrorCategory::Server, code, prefix + text, std::move(context));
}

DbError DbError::usage(std::string message) { return DbError(ErrorCategory::Usage, 0, std::move(message)); }

DbError DbError::connection(std::string message) {
    return DbError(ErrorCategory::Connection, 0, std::move(message));
}

namespace {

// Replaces the quoted password after IDENTIFIED BY with asterisks.
std::string redactIdentifiedBy(std::string text) {
    std::string upper = text;
    for (auto &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t pos = 0;
    while ((pos = upper.find("IDENTIFIED", pos)) != std::string::npos) {
        size_t p = pos + 10;
        while (p < upper.size() && std::isspace(static_cast<unsigned char>(upper[p]))) ++p;
        if (upper.compare(p, 2, "BY") != 0) {
            pos = p;
            continue;
        }
        p += 2;
        while (p < upper.size() && std::isspace(static_cast<unsigned char>(upper[p]))) ++p;
        size_t end = p;
        if (p < text.size() && text[p] == '"') {
            end = text.find('"', p + 1);
            end = end == std::string::npos ? text.size() : end + 1;
        } else {
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != ';') ++end;
        }
        text.replace(p, end - p, "\"***\"");
        upper.replace(p, end - p, "\"***\"");
        pos = p + 5;
    }
    return text;
}

}  // namespace

std::string describeStatementForContext(const std::string &statement, const std::vector<std::string> &parameterNames) {
    constexpr size_t kMax = 2000;
    std::string text = redactIdentifiedBy(statement);
    if (text.size() > kMax) text = text.substr(0, kMax) + " ...";
    std::string out = "ao executar: ";
    // Control bytes (a NUL above all) are shown, not passed to a terminal.
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\n' && c != '\r' && c != '\t') {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    if (!parameterNames.empty()) {
        out += "\nparameters:";
        for (size_t i = 0; i < parameterNames.size(); ++i) out += (i ? ", :" : " :") + parameterNames[i];
    }
    return out;
}

}  // namespace conferencia::db
