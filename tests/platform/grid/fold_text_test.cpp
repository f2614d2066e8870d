// Folding for the grid's filters and sorting: letter case and the accents
// of Latin letters ignored, and nothing else changed.

#include <gtest/gtest.h>

#include "platform/grid/cell_text.h"

using conferencia::grid::foldText;

namespace {

TEST(FoldText, IgnoresCaseAndLatinAccentsOnly) {
    struct Case {
        const char *name;
        std::string text;
        std::string folded;
    };
    const Case cases[] = {
        {"accents and case", "Ação MARINGÁ", "acao maringa"},
        {"signs of Latin-1 stay", "× ÷ ª", "× ÷ ª"},
        {"other scripts stay", "– € Ω", "– € Ω"},
        // A lead byte without its continuation is no letter: the next
        // character is kept, not swallowed into it.
        {"lead byte before ASCII", "\xC3" "A!", "\xC3" "a!"},
        {"lead byte at the end", "x\xC3", "x\xC3"},
    };
    for (const Case &c : cases) EXPECT_EQ(foldText(c.text), c.folded) << c.name;
}

}  // namespace
