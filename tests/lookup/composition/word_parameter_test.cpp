/*
 * Pins the choice of a name for the search word's parameter that does not clash with parameters in
 * the caller's statement. The preferred name is used if free, else a number is appended, starting
 * at 2. Only real placeholders count, so text in quotes or comments is ignored, and names are
 * compared whole and without regard to case.
 */
#include "lookup/composition/word_parameter.h"

#include <gtest/gtest.h>

namespace conferencia::lookup {
namespace {

struct ParameterNameCase {
    const char *name;
    std::string statement;
    std::string expected;
};

class WordParameterName : public testing::TestWithParam<ParameterNameCase> {};

TEST_P(WordParameterName, AvoidsTheCallersParameters) {
    EXPECT_EQ(wordParameterName(GetParam().statement), GetParam().expected);
}

// In several_taken the plain name, _2 and _3 are in use, so _4 is the first free one. A longer
// name such as pesquisa_palavras merely begins with the preferred one and does not block it.
INSTANTIATE_TEST_SUITE_P(
    Statements, WordParameterName,
    testing::Values(
        ParameterNameCase{"no_parameters", "select * from t", "pesquisa_palavra"},
        ParameterNameCase{"other_parameters", "select * from t where a = :empresa and b = :data_base",
                          "pesquisa_palavra"},
        ParameterNameCase{"taken", "select * from t where a = :pesquisa_palavra", "pesquisa_palavra_2"},
        ParameterNameCase{"taken_in_other_case", "select * from t where a = :PESQUISA_Palavra",
                          "pesquisa_palavra_2"},
        ParameterNameCase{"several_taken",
                          "select :pesquisa_palavra, :pesquisa_palavra_2, :pesquisa_palavra_3 from dual",
                          "pesquisa_palavra_4"},
        ParameterNameCase{"longer_name_does_not_count", "select :pesquisa_palavras from dual", "pesquisa_palavra"},
        ParameterNameCase{"inside_quoted_text_does_not_count", "select ':pesquisa_palavra' from dual",
                          "pesquisa_palavra"},
        ParameterNameCase{"inside_comment_does_not_count", "select 1 from dual -- :pesquisa_palavra\n",
                          "pesquisa_palavra"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::lookup
