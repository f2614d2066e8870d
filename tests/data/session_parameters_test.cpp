// The language number of the host's parameter list.

#include <gtest/gtest.h>

#include <string>

#include "data/session_parameters.h"

namespace conferencia::data {
namespace {

struct LanguageCase {
    const char *name;
    std::string value;  // of LANGUAGE
    int expected;
};

class LanguageNumberTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageNumberTest, IsAWholeIntegerOrOne) {
    const db::ConnectionParams params({"SERVER NAME=x", "LANGUAGE=" + GetParam().value});
    EXPECT_EQ(languageNumber(params), GetParam().expected);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Values, LanguageNumberTest,
    ::testing::Values(LanguageCase{"Plain", "2", 2}, LanguageCase{"Signed", "-3", -3}, LanguageCase{"Empty", "", 1},
                      LanguageCase{"Word", "dois", 1}, LanguageCase{"LeadingBlank", " 2", 1},
                      LanguageCase{"TrailingText", "2x", 1}, LanguageCase{"BeyondInt", "4294967297", 1},
                      LanguageCase{"NulInside", "2\0" "7"s, 1}, LanguageCase{"NulAtTheEnd", "3\0"s, 1}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::data
