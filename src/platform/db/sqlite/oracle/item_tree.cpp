#include "platform/db/sqlite/oracle/item_tree.h"

#include "platform/db/sqlite/oracle/sql_text.h"
#include "platform/db/sqlite/oracle/tokenizer.h"

namespace conferencia::oracle {

std::vector<Item> buildItems(std::string_view sql, const std::vector<Token> &tokens, std::size_t begin,
                             std::size_t end) {
    // An explicit stack of open brackets instead of recursion: statements nest
    // only a few levels, but a malformed one must not overflow anything.
    std::vector<Item> root;
    std::vector<Item> open;  // the open Paren/Case items, innermost last
    auto current = [&]() -> std::vector<Item> & { return open.empty() ? root : open.back().children; };

    for (std::size_t i = begin; i < end; ++i) {
        const Token &t = tokens[i];
        const std::string_view text = sql.substr(t.offset, t.length);
        const auto index = static_cast<std::uint32_t>(i);
        if (t.kind == TokenKind::Symbol && text == "(") {
            open.push_back(Item{Item::Kind::Paren, index, index, {}});
        } else if (t.kind == TokenKind::Word && equalsUpper(text, "CASE")) {
            open.push_back(Item{Item::Kind::Case, index, index, {}});
        } else if ((t.kind == TokenKind::Symbol && text == ")") || (t.kind == TokenKind::Word && equalsUpper(text, "END"))) {
            const Item::Kind expected = text == ")" ? Item::Kind::Paren : Item::Kind::Case;
            if (open.empty() || open.back().kind != expected)
                failAt(sql, t.offset, expected == Item::Kind::Paren ? "unbalanced \")\"" : "END without CASE");
            Item done = std::move(open.back());
            open.pop_back();
            done.last = index;
            current().push_back(std::move(done));
        } else {
            current().push_back(Item{Item::Kind::Token, index, index, {}});
        }
    }
    if (!open.empty())
        failAt(sql, tokens[open.back().first].offset,
               open.back().kind == Item::Kind::Paren ? "\"(\" without \")\"" : "CASE without END");
    return root;
}

}  // namespace conferencia::oracle
