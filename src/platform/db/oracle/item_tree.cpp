#include "platform/db/oracle/item_tree.h"

#include <iterator>

#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/tokenizer.h"

namespace conferencia::oracle {

std::vector<Item> buildItems(std::string_view sql, const std::vector<Token> &tokens, std::size_t begin,
                             std::size_t end) {
    // Items of every open level stand on one scratch stack; a closing bracket
    // moves its level's items into the group with one exact allocation. An
    // explicit stack instead of recursion: a malformed statement must not
    // overflow anything.
    std::vector<Item> scratch;
    scratch.reserve(end - begin);
    std::vector<std::size_t> openAt;  // scratch index of each open group item

    for (std::size_t i = begin; i < end; ++i) {
        const Token &t = tokens[i];
        const std::string_view text = sql.substr(t.offset, t.length);
        const auto index = static_cast<std::uint32_t>(i);
        const bool openParen = t.kind == TokenKind::Symbol && text == "(";
        const bool openCase = t.kind == TokenKind::Word && equalsUpper(text, "CASE");
        const bool closeParen = t.kind == TokenKind::Symbol && text == ")";
        const bool closeCase = t.kind == TokenKind::Word && equalsUpper(text, "END");
        if (openParen || openCase) {
            if (openAt.size() >= kMaxNestingDepth) failAt(sql, t.offset, "instrução aninhada em níveis demais");
            openAt.push_back(scratch.size());
            scratch.push_back(Item{openParen ? Item::Kind::Paren : Item::Kind::Case, index, index, {}});
        } else if (closeParen || closeCase) {
            const Item::Kind expected = closeParen ? Item::Kind::Paren : Item::Kind::Case;
            if (openAt.empty() || scratch[openAt.back()].kind != expected)
                failAt(sql, t.offset, closeParen ? "\")\" sem \"(\"" : "END sem CASE");
            const std::size_t at = openAt.back();
            openAt.pop_back();
            Item &group = scratch[at];
            group.last = index;
            group.children.assign(std::make_move_iterator(scratch.begin() + static_cast<std::ptrdiff_t>(at + 1)),
                                  std::make_move_iterator(scratch.end()));
            scratch.resize(at + 1);
        } else {
            scratch.push_back(Item{Item::Kind::Token, index, index, {}});
        }
    }
    if (!openAt.empty()) {
        const Item &open = scratch[openAt.back()];
        failAt(sql, tokens[open.first].offset, open.kind == Item::Kind::Paren ? "\"(\" sem \")\"" : "CASE sem END");
    }
    return std::vector<Item>(std::make_move_iterator(scratch.begin()), std::make_move_iterator(scratch.end()));
}

}  // namespace conferencia::oracle
