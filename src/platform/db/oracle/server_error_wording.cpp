#include "platform/db/oracle/server_error_wording.h"

#include <cstdlib>
#include <string_view>

#include "platform/db/oracle/number_precision.h"
#include "platform/db/oracle/quoted_names.h"

namespace conferencia::oracle {

using db::DbError;
using db::ErrorCategory;

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string after(const std::string &s, std::string_view prefix) { return s.substr(prefix.size()); }

std::string upper(std::string s) {
    for (auto &c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// A name as the statement wrote it: the physical SCHEMA__TABLE is
// SCHEMA.TABLE again, and each part is quoted as Oracle quotes it
// ("NORVA"."PKG_NORVA"."NAO_EXISTE").
std::string writtenName(const std::string &physical) {
    std::string text;
    text.reserve(physical.size() + 8);
    text += '"';
    for (std::size_t i = 0; i < physical.size(); ++i) {
        const bool schemaBreak = physical.compare(i, 2, "__") == 0 && physical.compare(0, 5, "NORVA") == 0 &&
                                 text.find('.') == std::string::npos && i > 0;
        if (physical[i] == '.' || schemaBreak) {
            text += "\".\"";
            if (schemaBreak) ++i;
        } else {
            text += physical[i];
        }
    }
    text += '"';
    return text;
}

// Any physical name in a message of the engine (NORVA_FIN__TITULO_RECEBER)
// becomes the name the statement wrote (NORVA_FIN.TITULO_RECEBER).
std::string writtenNames(std::string message) {
    auto isNameChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
               c == '#';
    };
    for (std::size_t at = message.find("__"); at != std::string::npos; at = message.find("__", at + 1)) {
        std::size_t start = at;
        while (start > 0 && isNameChar(message[start - 1])) --start;
        if (upper(message.substr(start, 5)) != "NORVA" || at == start) continue;
        message.replace(at, 2, ".");
    }
    return message;
}

// ORA-00904's text: the identifier in double quotes.
std::string invalidIdentifier(const std::string &name) { return writtenName(upper(name)) + ": invalid identifier"; }

}  // namespace

std::string damageReported(std::string_view message) {
    // The texts of SQLITE_CORRUPT and SQLITE_NOTADB, and the one a damaged
    // schema page gives ("malformed database schema (T)").
    for (const char *words : {"database disk image is malformed", "file is not a database", "malformed database schema"})
        if (const std::size_t at = message.find(words); at != std::string_view::npos) return std::string(message.substr(at));
    return {};
}

std::string damagedFileText(const char *file) {
    std::string text = "o arquivo de banco de dados ";
    if (file && *file) text += std::string(file) + " ";
    return text + "está danificado ou truncado";
}

// ORA-01578 for a damaged file: Oracle's words for a corrupt block, then
// ours and the engine's (SQLite names no file number nor block).
DbError damagedBlockError(const char *file, const std::string &engineWords) {
    return DbError::server(1578, "ORACLE data block corrupted (" + damagedFileText(file) + ": " + engineWords + ")");
}

DbError serverErrorFromMessage(const std::string &markedMessage, bool updating) {
    const std::string message = withoutLetterMarks(markedMessage);
    // Messages raised by the server's own functions already carry their code.
    const size_t ora = message.find("ORA-");
    if (ora != std::string::npos && ora + 9 <= message.size() && message[ora + 9] == ':') {
        const int code = std::atoi(message.c_str() + ora + 4);
        std::string text = message.substr(ora + 10);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        return DbError::server(code, text);
    }
    if (message.find(kNotCarried) != std::string::npos) return DbError(ErrorCategory::Translation, 0, message);
    if (const std::string damage = damageReported(message); !damage.empty()) return damagedBlockError(nullptr, damage);
    // A function of the dialect that stops on what the embedded database does not take.
    if (startsWith(message, "não é possível executar a instrução: ")) return DbError(ErrorCategory::Translation, 0, message);
    // "1st ORDER BY term out of range - should be between 1 and 2"
    if (message.find("ORDER BY term out of range") != std::string::npos)
        return DbError::server(1785, "ORDER BY item must be the number of a SELECT-list expression");
    if (startsWith(message, "no such table: ")) return DbError::server(942, "table or view does not exist");
    if (startsWith(message, "no such column: ")) return DbError::server(904, invalidIdentifier(after(message, "no such column: ")));
    if (startsWith(message, "no such function: "))
        return DbError::server(904, invalidIdentifier(after(message, "no such function: ")));
    if (startsWith(message, "ambiguous column name: ")) return DbError::server(918, "column ambiguously defined");
    if (startsWith(message, "UNIQUE constraint failed")) return DbError::server(1, "unique constraint violated");
    if (startsWith(message, "NOT NULL constraint failed: ")) {
        const std::string column = writtenName(upper(after(message, "NOT NULL constraint failed: ")));
        if (updating) return DbError::server(1407, "cannot update (" + column + ") to NULL");
        return DbError::server(1400, "cannot insert NULL into (" + column + ")");
    }
    if (startsWith(message, "FOREIGN KEY constraint failed"))
        return DbError::server(2291, "integrity constraint violated - parent key not found");
    if (message.find("syntax error") != std::string::npos || startsWith(message, "incomplete input"))
        return DbError::server(900, "invalid SQL statement (" + writtenNames(message) + ")");
    // INSERT with fewer or more values than columns, a subquery with more
    // columns than its place takes.
    if (message.find(" values were supplied") != std::string::npos ||
        (message.find(" values for ") != std::string::npos && message.find(" columns") != std::string::npos) ||
        startsWith(message, "sub-select returns ")) {
        const bool fewer = [&] {
            long first = -1, second = -1;
            for (std::size_t i = 0; i < message.size(); ++i) {
                if (message[i] < '0' || message[i] > '9' || (i > 0 && message[i - 1] != ' ')) continue;
                (first < 0 ? first : second) = std::strtol(message.c_str() + i, nullptr, 10);
                if (second >= 0) break;
            }
            // "table T has N columns but M values", "M values for N columns",
            // "sub-select returns M columns - expected N"
            if (message.find(" values were supplied") != std::string::npos) return second < first;
            return first < second;
        }();
        return fewer ? DbError::server(947, "not enough values") : DbError::server(913, "too many values");
    }
    if (startsWith(message, "table ") && message.find(" has no column named ") != std::string::npos)
        return DbError::server(904, invalidIdentifier(message.substr(message.find(" has no column named ") + 21)));
    if (startsWith(message, "cannot modify ") && message.find(" because it is a view") != std::string::npos)
        return DbError::server(1732, "data manipulation operation not legal on this view");
    // sqlite3_interrupt: Oracle's answer to a cancelled call.
    if (message == "interrupted") return DbError::server(1013, "user requested cancel of current operation");
    if (startsWith(message, "database is locked") || startsWith(message, "database table is locked"))
        return DbError::server(54, "resource busy and acquire with NOWAIT specified or timeout expired");
    if (startsWith(message, "attempt to write a readonly database"))
        return DbError::server(16000, "database or pluggable database open for read-only access");
    // The engine's own limits: the statement is well formed, only bigger or
    // deeper than the embedded database accepts.
    if (message == "parser stack overflow" || startsWith(message, "Expression tree is too large"))
        return DbError(ErrorCategory::Translation, 0,
                       "não é possível executar a instrução: ela tem mais níveis do que o banco embutido aceita (" + message + ")");
    if (startsWith(message, "too many ") || startsWith(message, "at most ") || startsWith(message, "string or blob too big"))
        return DbError(ErrorCategory::Translation, 0,
                       "não é possível executar a instrução: ela é maior do que o banco embutido aceita (" + message + ")");
    return DbError::server(600, "internal error code, arguments: [" + writtenNames(message) + "]");
}

}  // namespace conferencia::oracle
