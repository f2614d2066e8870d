#include "cli/sql_script_splitter.h"

#include <algorithm>

namespace conferencia::cli {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '#';
}
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The words of the statement's start, upper-cased, skipping blanks and comments.
std::vector<std::string> leadingWords(std::string_view s, size_t count) {
    std::vector<std::string> words;
    size_t i = 0;
    while (words.size() < count) {
        while (i < s.size() && isBlank(s[i])) ++i;
        if (s.substr(i, 2) == "--") {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        if (s.substr(i, 2) == "/*") {
            const size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) break;
            i = end + 2;
            continue;
        }
        std::string word;
        while (i < s.size() && isWordChar(s[i])) word += upper(s[i++]);
        if (word.empty()) break;
        words.push_back(word);
    }
    return words;
}

char closingOf(char open) {
    switch (open) {
        case '[': return ']';
        case '(': return ')';
        case '{': return '}';
        case '<': return '>';
        default: return open;
    }
}

}  // namespace

LineCommand lineCommandOf(std::string_view line) {
    const std::string_view t = trimmed(line);
    if (t.empty()) return LineCommand::None;
    if (t.front() == '@' || t.front() == '\\') return LineCommand::Unsupported;
    const std::vector<std::string> words = leadingWords(t, 2);
    if (words.empty() || t.substr(0, 2) == "--" || t.substr(0, 2) == "/*") return LineCommand::None;
    const std::string &first = words[0];
    if (first == "DESC" || first == "DESCRIBE") return words.size() > 1 ? LineCommand::Describe : LineCommand::None;
    if (first == "EXEC" || first == "EXECUTE") return words.size() > 1 ? LineCommand::Execute : LineCommand::None;
    if (first == "SET") {
        const std::string second = words.size() > 1 ? words[1] : std::string();
        return second == "ROLE" || second == "TRANSACTION" ? LineCommand::None : LineCommand::Unsupported;
    }
    static const char *const kSqlPlus[] = {"SHOW", "SHO", "SPOOL", "SPO", "PROMPT", "PRO", "WHENEVER", "COLUMN",
                                           "COL", "TTITLE", "BTITLE", "BREAK", "COMPUTE", "CLEAR", "CL", "DEFINE",
                                           "DEF", "UNDEFINE", "ACCEPT", "ACC", "PAUSE", "HOST", "CONNECT", "CONN",
                                           "DISCONNECT", "DISC", "START", "STA", "HELP", "VARIABLE", "VAR", "PRINT",
                                           "REPHEADER", "REPFOOTER", "SAVE", "GET", "EDIT", "ED", "LIST", "RUN"};
    for (const char *command : kSqlPlus)
        if (first == command) return LineCommand::Unsupported;
    return LineCommand::None;
}

std::string executedBlock(std::string_view line) {
    std::string_view call = trimmed(line);
    call.remove_prefix(std::min(call.size(), call.find_first_of(" \t")));
    call = trimmed(call);
    if (!call.empty() && call.back() == ';') call.remove_suffix(1);
    return "BEGIN " + std::string(trimmed(call)) + "; END;";
}

std::string unsupportedCommandMessage(std::string_view line) {
    std::string shown(trimmed(line));
    if (!shown.empty() && shown.back() == ';') shown.pop_back();
    const bool psql = !shown.empty() && shown.front() == '\\';
    return std::string(psql ? "comando do psql" : "comando do SQL*Plus") + " não suportado: " + shown +
           " (conferencia sql executa instruções SQL, blocos PL/SQL, DESC e EXEC; veja --help)";
}

bool isPlsqlBlock(std::string_view statement) {
    const std::vector<std::string> w = leadingWords(statement, 4);
    if (w.empty()) return false;
    if (w[0] == "BEGIN" || w[0] == "DECLARE") return true;
    if (w[0] != "CREATE") return false;
    size_t k = 1;
    if (k + 1 < w.size() && w[k] == "OR" && w[k + 1] == "REPLACE") k += 2;
    if (k < w.size() && (w[k] == "EDITIONABLE" || w[k] == "NONEDITIONABLE")) ++k;
    if (k >= w.size()) return false;
    return w[k] == "FUNCTION" || w[k] == "PROCEDURE" || w[k] == "PACKAGE" || w[k] == "TRIGGER" || w[k] == "TYPE";
}

TransactionControl transactionControlOf(std::string_view statement) {
    // The words without comments, one blank between them.
    std::string words;
    for (size_t i = 0; i < statement.size(); ++i) {
        if (statement.substr(i, 2) == "--") {
            while (i < statement.size() && statement[i] != '\n') ++i;
        } else if (statement.substr(i, 2) == "/*") {
            const size_t end = statement.find("*/", i + 2);
            if (end == std::string_view::npos) return TransactionControl::None;
            i = end + 1;
        } else if (isBlank(statement[i])) {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += upper(statement[i]);
        }
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    if (words == "COMMIT" || words == "COMMIT WORK") return TransactionControl::Commit;
    if (words == "ROLLBACK" || words == "ROLLBACK WORK") return TransactionControl::Rollback;
    return TransactionControl::None;
}

bool SqlScriptSplitter::betweenStatements(std::string_view line) {
    const std::string_view t = trimmed(line);
    if (t.empty() || t == "/" || t.substr(0, 2) == "--") return true;
    std::string first;
    for (size_t i = 0; i < t.size() && !isBlank(t[i]) && t[i] != ';'; ++i) first += upper(t[i]);
    if (first == "REM" || first == "REMARK") return true;
    std::string_view rest = trimmed(t.substr(first.size()));
    if (!rest.empty() && rest.front() == ';') rest = trimmed(rest.substr(1));
    if ((first == "EXIT" || first == "QUIT") && rest.empty()) {
        exited_ = true;
        return true;
    }
    return false;
}

void SqlScriptSplitter::discardPending() {
    buffer_.clear();
    pendingLines_ = 0;
    plsql_ = false;
    state_ = State::Code;
}

ScriptStatement SqlScriptSplitter::take() {
    ScriptStatement s{std::string(trimmed(buffer_)), startLine_, plsql_};
    buffer_.clear();
    pendingLines_ = 0;
    plsql_ = false;
    state_ = State::Code;
    return s;
}

std::vector<ScriptStatement> SqlScriptSplitter::addLine(std::string_view line) {
    ++line_;
    std::vector<ScriptStatement> out;
    if (exited_) return out;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (buffer_.empty()) {
        if (betweenStatements(line)) return out;
        // A command of one line ends where its line does, ";" or not.
        if (const LineCommand command = lineCommandOf(line); command != LineCommand::None) {
            std::string text(trimmed(line));
            if (!text.empty() && text.back() == ';') text.pop_back();
            const bool plsql = command == LineCommand::Execute;
            out.push_back({plsql ? executedBlock(text) : std::string(trimmed(text)), line_, plsql});
            return out;
        }
        startLine_ = line_;
        pendingLines_ = 0;
        plsql_ = isPlsqlBlock(line);
    } else if (state_ != State::SingleQuote && state_ != State::DoubleQuote && state_ != State::QQuote &&
               trimmed(line) == "/") {
        out.push_back(take());
        return out;
    }
    ++pendingLines_;
    scan(line, out);
    return out;
}

void SqlScriptSplitter::scan(std::string_view line, std::vector<ScriptStatement> &out) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        switch (state_) {
            case State::Code:
                if (c == '\'') {
                    const bool q = !buffer_.empty() && (buffer_.back() == 'q' || buffer_.back() == 'Q') &&
                                   (buffer_.size() == 1 || !isWordChar(buffer_[buffer_.size() - 2]));
                    if (q && i + 1 < line.size()) {
                        qClose_ = closingOf(line[i + 1]);
                        buffer_ += line.substr(i, 2);
                        i += 2;
                        state_ = State::QQuote;
                        continue;
                    }
                    state_ = State::SingleQuote;
                } else if (c == '"') {
                    state_ = State::DoubleQuote;
                } else if (c == '-' && i + 1 < line.size() && line[i + 1] == '-') {
                    buffer_ += line.substr(i);
                    i = line.size();
                    continue;
                } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                    buffer_ += "/*";
                    i += 2;
                    state_ = State::BlockComment;
                    continue;
                } else if (c == ';' && !plsql_) {
                    // A ";" with nothing before it ends no statement.
                    if (!trimmed(buffer_).empty()) out.push_back(take());
                    buffer_.clear();
                    ++i;
                    // What follows on the line begins the next statement.
                    const std::string_view rest = line.substr(i);
                    if (trimmed(rest).empty() || trimmed(rest).substr(0, 2) == "--") return;
                    startLine_ = line_;
                    pendingLines_ = 1;
                    plsql_ = isPlsqlBlock(rest);
                    line = rest;
                    i = 0;
                    continue;
                }
                break;
            case State::SingleQuote:
                if (c == '\'') state_ = State::Code;  // '' reads as a close and an open
                break;
            case State::DoubleQuote:
                if (c == '"') state_ = State::Code;
                break;
            case State::QQuote:
                if (c == qClose_ && i + 1 < line.size() && line[i + 1] == '\'') {
                    buffer_ += line.substr(i, 2);
                    i += 2;
                    state_ = State::Code;
                    continue;
                }
                break;
            case State::BlockComment:
                if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                    buffer_ += "*/";
                    i += 2;
                    state_ = State::Code;
                    continue;
                }
                break;
        }
        buffer_ += c;
        ++i;
    }
    if (!buffer_.empty()) buffer_ += '\n';
    if (trimmed(buffer_).empty()) {
        buffer_.clear();
        pendingLines_ = 0;
    }
}

std::optional<ScriptStatement> SqlScriptSplitter::finish() {
    if (trimmed(buffer_).empty()) {
        buffer_.clear();
        return std::nullopt;
    }
    return take();
}

std::vector<ScriptStatement> splitSqlScript(std::string_view script) {
    SqlScriptSplitter splitter;
    std::vector<ScriptStatement> all;
    while (!script.empty() && !splitter.exited()) {
        const size_t end = script.find('\n');
        const std::string_view line = script.substr(0, end);
        for (auto &s : splitter.addLine(line)) all.push_back(std::move(s));
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
    }
    if (auto last = splitter.finish()) all.push_back(std::move(*last));
    return all;
}

}  // namespace conferencia::cli
