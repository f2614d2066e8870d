/*
 * Checks how ConnectionParams splits a text into NAME=value lines and looks a value up by its
 * name.
 */
#include <gtest/gtest.h>

#include "platform/db/connection_params.h"

using conferencia::db::ConnectionParams;

TEST(ConnectionParams, LooksUpNamesWithoutRegardToCaseAndTheFirstLineWins) {
    // LANGUAGE appears twice and the lookup gives 2, from the first line. FLAG has no '=' and
    // gives an empty value, which differs from the absent value of a missing name.
    const ConnectionParams p({"LANGUAGE=2", "language=3", "USER NAME=ana", "URL=a=b=c", "FLAG"});
    EXPECT_EQ(p.value("Language"), "2");
    EXPECT_EQ(p.value("user name"), "ana");
    EXPECT_EQ(p.value("URL"), "a=b=c") << "the value is everything after the first '='";
    EXPECT_EQ(p.value("FLAG"), "");
    EXPECT_FALSE(p.value("MISSING").has_value());
    EXPECT_FALSE(p.value("USER").has_value()) << "a prefix of a name is not the name";
}

TEST(ConnectionParams, TextSplitsAtEveryKindOfLineBreak) {
    // A final line break ends the last line without adding an empty one, while an empty line in
    // the middle is kept.
    struct Case {
        const char *name;
        const char *text;
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", "A=1\r\nB=2\r\n", {"A=1", "B=2"}},
        {"lf without final break", "A=1\nB=2", {"A=1", "B=2"}},
        {"value with a line break becomes two lines", "A=x\r\ny\r\n", {"A=x", "y"}},
        {"empty", "", {}},
        {"empty line kept", "A=1\r\n\r\nB=2\r\n", {"A=1", "", "B=2"}},
    };
    for (const auto &c : cases) EXPECT_EQ(ConnectionParams::fromText(c.text).lines(), c.lines) << c.name;
}
