#pragma once
// Nesting of a token list: parentheses and CASE ... END become one item each,
// holding their inner items. Every clause or operand boundary the translation
// looks for lies at one nesting level, so it never scans past a bracket.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/db/oracle/token.h"

namespace conferencia::oracle {

struct Item {
    enum class Kind : std::uint8_t { Token, Paren, Case };
    Kind kind = Kind::Token;
    std::uint32_t first = 0;    // the token, the "(" or the CASE keyword
    std::uint32_t last = 0;     // the token, the ")" or the END keyword
    std::vector<Item> children;  // Paren, Case: the items between first and last
};

using Items = std::span<const Item>;

/// Deepest nesting of brackets and CASE a statement may have. The
/// translation recurses once or a few times per level, so this bounds its
/// stack; the embedded database itself accepts less (about a hundred).
constexpr std::size_t kMaxNestingDepth = 200;

/// Builds the items of tokens [begin, end). Throws DbError (Translation) for an
/// unbalanced bracket or CASE and for nesting deeper than kMaxNestingDepth.
std::vector<Item> buildItems(std::string_view sql, const std::vector<Token> &tokens, std::size_t begin, std::size_t end);

}  // namespace conferencia::oracle
