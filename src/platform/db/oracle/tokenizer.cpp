#include "platform/db/oracle/tokenizer.h"

#include <string>

#include "platform/db/db_error.h"
#include "platform/db/q_quote.h"

namespace conferencia::oracle {
namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

bool isWordStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Oracle's longest identifier, in bytes.
constexpr std::size_t kMaxIdentifierBytes = 128;

// A snippet of statement text fit for a message: control bytes (a NUL
// above all) are written as \xNN so the message shows what is there.
void appendPrintable(std::string &out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t') {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
}

// One scanner state per token kind; the loop below is the state machine that
// finds where the current token ends.
class Scanner {
public:
    explicit Scanner(std::string_view sql) : sql_(sql) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        tokens.reserve(sql_.size() / 3 + 4);
        while (pos_ < sql_.size()) {
            const std::size_t start = pos_;
            const TokenKind kind = scanOne();
            if ((kind == TokenKind::Word && pos_ - start > kMaxIdentifierBytes) ||
                (kind == TokenKind::QuotedIdentifier && pos_ - start > kMaxIdentifierBytes + 2))
                throw db::DbError::server(972, "identifier is too long");
            if (kind == TokenKind::QuotedIdentifier && pos_ - start == 2)
                throw db::DbError::server(1741, "illegal zero-length identifier");
            tokens.push_back({kind, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(pos_ - start)});
        }
        return tokens;
    }

private:
    char at(std::size_t i) const { return i < sql_.size() ? sql_[i] : '\0'; }

    TokenKind scanOne() {
        const char c = sql_[pos_];
        const char next = at(pos_ + 1);
        if (isSpace(c)) {
            while (pos_ < sql_.size() && isSpace(sql_[pos_])) ++pos_;
            return TokenKind::Whitespace;
        }
        if (c == '-' && next == '-') {
            while (pos_ < sql_.size() && sql_[pos_] != '\n' && sql_[pos_] != '\r') ++pos_;
            return TokenKind::LineComment;
        }
        if (c == '/' && next == '*') {
            const std::size_t end = sql_.find("*/", pos_ + 2);
            if (end == std::string_view::npos) failAt(sql_, pos_, "comentário sem fechamento");
            pos_ = end + 2;
            return TokenKind::BlockComment;
        }
        if (c == '\'') return scanString();
        if (const std::size_t prefix = db::qQuotePrefix(sql_, pos_)) {
            const std::size_t end = db::qQuoteEnd(sql_, pos_ + prefix);
            if (end == std::string_view::npos) failAt(sql_, pos_, "literal q'...' sem fechamento");
            pos_ = end;
            return TokenKind::String;
        }
        if (c == '"') {
            const std::size_t end = sql_.find('"', pos_ + 1);
            if (end == std::string_view::npos) failAt(sql_, pos_, "nome entre aspas sem fechamento");
            pos_ = end + 1;
            return TokenKind::QuotedIdentifier;
        }
        if (isDigit(c) || (c == '.' && isDigit(next))) return scanNumber();
        if (isWordStart(c)) {
            while (pos_ < sql_.size() && isNameChar(sql_[pos_])) ++pos_;
            return TokenKind::Word;
        }
        if (c == ':' && next != ':' && next != '=' && isNameChar(next) && (pos_ == 0 || sql_[pos_ - 1] != ':')) {
            ++pos_;
            while (pos_ < sql_.size() && isNameChar(sql_[pos_])) ++pos_;
            return TokenKind::Parameter;
        }
        return scanSymbol();
    }

    TokenKind scanString() {
        ++pos_;
        for (;;) {
            const std::size_t end = sql_.find('\'', pos_);
            if (end == std::string_view::npos) failAt(sql_, pos_ - 1, "texto entre apóstrofos sem fechamento");
            if (at(end + 1) == '\'') {
                pos_ = end + 2;
                continue;
            }
            pos_ = end + 1;
            return TokenKind::String;
        }
    }

    TokenKind scanNumber() {
        while (isDigit(at(pos_))) ++pos_;
        if (at(pos_) == '.' && at(pos_ + 1) != '.') {
            ++pos_;
            while (isDigit(at(pos_))) ++pos_;
        }
        if ((at(pos_) == 'e' || at(pos_) == 'E') &&
            (isDigit(at(pos_ + 1)) || ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') && isDigit(at(pos_ + 2))))) {
            pos_ += 2;
            while (isDigit(at(pos_))) ++pos_;
        }
        return TokenKind::Number;
    }

    TokenKind scanSymbol() {
        static constexpr std::string_view kTwoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>"};
        const std::string_view rest = sql_.substr(pos_, 2);
        for (std::string_view op : kTwoChar) {
            if (rest == op) {
                pos_ += 2;
                return TokenKind::Symbol;
            }
        }
        static constexpr std::string_view kOneChar = "(),;.+-*/=<>";
        if (kOneChar.find(sql_[pos_]) == std::string_view::npos) failAt(sql_, pos_, "caractere inesperado");
        ++pos_;
        return TokenKind::Symbol;
    }

    std::string_view sql_;
    std::size_t pos_ = 0;
};

}  // namespace

std::vector<Token> tokenize(std::string_view sql) {
    // The engine reads a NUL as the end of the text: whatever follows would
    // silently drop out of the statement.
    if (const std::size_t nul = sql.find('\0'); nul != std::string_view::npos)
        failAt(sql, nul, "caractere NUL (byte 0) na instrução");
    // Token offsets are 32-bit.
    if (sql.size() > 0x7FFFFFFF) throw db::DbError(db::ErrorCategory::Translation, 0, "não é possível traduzir a instrução: ela é longa demais");
    return Scanner(sql).run();
}

TextPosition positionOf(std::string_view sql, std::size_t offset) {
    TextPosition p{1, 1};
    for (std::size_t i = 0; i < offset && i < sql.size(); ++i) {
        if (sql[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

void failAt(std::string_view sql, std::size_t offset, std::string_view what) {
    const TextPosition p = positionOf(sql, offset);
    std::size_t end = offset;
    while (end < sql.size() && end - offset < 40 && sql[end] != '\n' && sql[end] != '\r') ++end;
    std::string message = "não é possível traduzir a instrução: ";
    message += what;
    message += " na linha " + std::to_string(p.line) + ", coluna " + std::to_string(p.column) + ": \"";
    appendPrintable(message, sql.substr(std::min(offset, sql.size()), end - std::min(offset, sql.size())));
    message += "\"";
    throw db::DbError(db::ErrorCategory::Translation, 0, message);
}

}  // namespace conferencia::oracle
