// The command line of a sub-command: every word is accounted for, a single
// option is given once, numbers are checked against their range and "--"
// ends the options.

#include <gtest/gtest.h>

#include "cli/arguments.h"

using namespace conferencia::cli;

namespace {

// In order: options that take one value, flags without a value, options that may be repeated, and
// the number of positional words allowed.
const ArgumentSpec kSpec{{"database", "company", "language"}, {"force"}, {"param"}, 1};

// Each case must throw UsageError with the given text somewhere in its message. The spellings
// "--database=a" and "--database b" count as the same option, and a word that begins with "--" but
// reads like an SQL comment gets its own hint instead of "unknown option".
TEST(Arguments, RefusesWhatTheCommandDoesNotTake) {
    struct Case {
        std::vector<std::string> words;
        const char *message;
    };
    const Case cases[] = {
        {{"--databse", "x"}, "opção desconhecida: --databse"},
        {{"-d", "x"}, "opção desconhecida: -d"},
        {{"--database", "a", "--database", "b"}, "--database foi dada mais de uma vez"},
        {{"--database=a", "--database", "b"}, "--database foi dada mais de uma vez"},
        {{"--force", "--force"}, "--force foi dada mais de uma vez"},
        {{"--force=1"}, "--force não leva valor"},
        {{"--company"}, "falta o valor da opção --company"},
        {{"select 1", "from dual"}, "palavra a mais na linha de comando: \"from dual\""},
        {{"-- comentário\nselect 1 from dual"}, "uma instrução que começa com \"--\" vem depois de --"},
    };
    for (const Case &c : cases) {
        try {
            Arguments a(c.words, kSpec);
            // Reached only when the constructor did not throw; ADD_FAILURE records it and lets the
            // remaining cases run.
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const UsageError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Here no positional word is allowed for, so even the first one is refused, and the message must
// quote it.
TEST(Arguments, StrayWordIsAnErrorForACommandWithoutPositionalWords) {
    try {
        Arguments a({"--out", "x", "sobra"}, {"out"}, {});
        FAIL();
    } catch (const UsageError &e) {
        EXPECT_NE(std::string(e.what()).find("\"sobra\""), std::string::npos) << e.what();
    }
}

TEST(Arguments, DoubleDashEndsTheOptions) {
    const Arguments a({"--database", "x.db", "--", "-- comentário\nselect 1 from dual"}, kSpec);
    // ASSERT stops the test here, so the index below is not used on an empty list.
    ASSERT_EQ(a.positional().size(), 1u);
    EXPECT_EQ(a.positional()[0], "-- comentário\nselect 1 from dual");
    EXPECT_EQ(*a.value("database"), "x.db");

    // After "--" even "--help" is an ordinary word and does not throw HelpRequested.
    const Arguments b({"--", "--help"}, kSpec);
    EXPECT_EQ(b.positional()[0], "--help");
}

TEST(Arguments, HelpIsAskedByEitherSpelling) {
    EXPECT_THROW(Arguments({"--help"}, kSpec), HelpRequested);
    EXPECT_THROW(Arguments({"--database", "x", "-h"}, kSpec), HelpRequested);
}

// Both spellings feed one list. Only the first "=" separates the name, so "--param=b=2" yields the
// value "b=2".
TEST(Arguments, RepeatableOptionsKeepTheirOrder) {
    const Arguments a({"--param", "a=1", "--param=b=2", "--param", "c=3"}, kSpec);
    EXPECT_EQ(a.all("param"), (std::vector<std::string>{"a=1", "b=2", "c=3"}));
}

TEST(Arguments, WholeNumbersAreCheckedAgainstTheirRange) {
    struct Case {
        const char *text;
        bool accepted;
        long long value;
    };
    // 2147483648 is one past the limit. 4294967297 is 2^32 + 1 and would turn into a valid 1 if
    // cut to 32 bits; the twenty nines do not fit in 64 bits either. Signs, blanks, fractions,
    // hexadecimal and empty text are refused too.
    const Case cases[] = {
        {"1", true, 1},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"4294967297", false, 0},
        {"99999999999999999999", false, 0},
        {"0", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1.0", false, 0},
        {"0x10", false, 0},
        {"", false, 0},
    };
    for (const Case &c : cases) {
        // Outside the try block on purpose: the constructor must take any text as the value, even
        // "-1" or an empty one, and only integer() may refuse it.
        const Arguments a({"--company", c.text}, kSpec);
        if (c.accepted) {
            EXPECT_EQ(a.integer("company", 1, kMaxCode), c.value) << c.text;
        } else {
            try {
                a.integer("company", 1, kMaxCode);
                ADD_FAILURE() << c.text << ": accepted";
            } catch (const UsageError &e) {
                EXPECT_NE(std::string(e.what()).find("de 1 a 2147483647"), std::string::npos) << e.what();
            }
        }
    }
}

}  // namespace
