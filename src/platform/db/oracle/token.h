#pragma once
// Tokens of an Oracle statement. Whitespace and comments are tokens too, so a
// rewrite can pass them through where it does not touch the text around them.

#include <cstdint>
#include <string_view>
#include <vector>

namespace conferencia::oracle {

enum class TokenKind : std::uint8_t {
    Whitespace,
    LineComment,       // "-- ..." up to, not including, the line break
    BlockComment,      // "/* ... */"
    Word,              // unquoted identifier or keyword
    QuotedIdentifier,  // "Name", quotes included
    String,            // 'text', quotes included, doubled quotes inside
    Number,
    Parameter,         // ":name", colon included
    Symbol,            // operators and punctuation: ( ) , ; . + - * / || = <> != ^= < > <= >=
};

struct Token {
    TokenKind kind;
    std::uint32_t offset;
    std::uint32_t length;
};

inline bool isTrivia(const Token &t) {
    return t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment;
}

}  // namespace conferencia::oracle
