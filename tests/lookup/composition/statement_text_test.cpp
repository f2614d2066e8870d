/*
 * Pins the small text helpers behind statement building: ASCII case mapping, trimming, identifier
 * quoting and joining entries into one text. Case mapping and trimming are checked from tables,
 * quoting and joining by direct calls. The inputs favour the borders of each rule, such as
 * characters next to the alphabet, accented letters and empty text.
 */
#include "lookup/composition/statement_text.h"

#include <gtest/gtest.h>

namespace conferencia::lookup {
namespace {

struct CaseMappingCase {
    const char *name;
    std::string input;
    std::string upper;
    std::string lower;
};

class CaseMapping : public testing::TestWithParam<CaseMappingCase> {};

TEST_P(CaseMapping, ChangesOnlyLettersAToZ) {
    EXPECT_EQ(upperAscii(GetParam().input), GetParam().upper);
    EXPECT_EQ(lowerAscii(GetParam().input), GetParam().lower);
}

// The characters `, {, @ and [ are the direct neighbours of a, z, A and Z in ASCII, so a range
// check that is off by one changes them. In "ação É ü" only the plain a and o become upper case.
INSTANTIATE_TEST_SUITE_P(
    Texts, CaseMapping,
    testing::Values(CaseMappingCase{"plain", "Abc xyZ", "ABC XYZ", "abc xyz"},
                    CaseMappingCase{"accented_letters_stay", "ação É ü", "AçãO É ü", "ação É ü"},
                    CaseMappingCase{"digits_and_signs", "a1_%'\"", "A1_%'\"", "a1_%'\""},
                    CaseMappingCase{"edges_of_alphabet", "`az{@AZ[", "`AZ{@AZ[", "`az{@az["},
                    CaseMappingCase{"empty", "", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct TrimCase {
    const char *name;
    std::string input;
    std::string expected;
};

class Trimming : public testing::TestWithParam<TrimCase> {};

TEST_P(Trimming, RemovesBlanksAndControlsAtBothEndsOnly) {
    EXPECT_EQ(trimBlanksAndControls(GetParam().input), GetParam().expected);
}

// The 0x7F character is kept, while blanks and the controls below them go. The literal is split
// around "a" because a would otherwise be read as another hex digit of \x1f. The accented row
// guards against bytes above 0x7F being seen as negative char values and cut off as controls.
INSTANTIATE_TEST_SUITE_P(
    Texts, Trimming,
    testing::Values(TrimCase{"blanks", "  a b  ", "a b"},
                    TrimCase{"tabs_and_line_breaks", "\t\r\na\n\t", "a"},
                    TrimCase{"other_controls", std::string("\x01\x1f" "a" "\x7f\x02"), "a\x7f"},
                    TrimCase{"only_blanks", " \t ", ""},
                    TrimCase{"accented_letter_at_ends", "é a é", "é a é"},
                    TrimCase{"empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A name that is one quote gives four: the outer pair plus the doubled one.
TEST(QuoteIdentifier, DoublesQuotesInsideTheName) {
    EXPECT_EQ(quoteIdentifier("CODIGO_EMPRESA"), "\"CODIGO_EMPRESA\"");
    EXPECT_EQ(quoteIdentifier("A\"B"), "\"A\"\"B\"");
    EXPECT_EQ(quoteIdentifier("\""), "\"\"\"\"");
    EXPECT_EQ(quoteIdentifier(""), "\"\"");
}

// The last entry gets a break too, so one empty entry gives "\n" while an empty list gives an
// empty text. Breaks inside an entry pass through unchanged.
TEST(JoinStatement, PutsALineBreakAfterEveryEntry) {
    EXPECT_EQ(joinStatement({"select 1", "from dual\nwhere 1=1"}), "select 1\nfrom dual\nwhere 1=1\n");
    EXPECT_EQ(joinStatement({""}), "\n");
    EXPECT_EQ(joinStatement({}), "");
}

}  // namespace
}  // namespace conferencia::lookup
