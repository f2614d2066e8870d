#include <gtest/gtest.h>

#include "platform/db/sql_parameters.h"

using conferencia::db::findParameterPlaces;

namespace {
std::vector<std::string> names(const char *sql) {
    std::vector<std::string> out;
    for (auto &p : findParameterPlaces(sql)) out.push_back(p.name);
    return out;
}
}  // namespace

TEST(SqlParameters, FindsEveryPlaceOutsideQuotesAndComments) {
    struct Case {
        const char *name;
        const char *sql;
        std::vector<std::string> expected;
    } cases[] = {
        {"repeated and cased", "select :a, :B from t where x = :A", {"a", "B", "A"}},
        {"inside a text", "select ':no', 'it''s :no' , :yes from dual", {"yes"}},
        {"inside a quoted identifier", "select 1 \":no\" from dual where y = :yes", {"yes"}},
        {"line comment", "select 1 -- :no\nfrom t where a = :yes", {"yes"}},
        {"block comment", "select /* :no \n :no */ :yes from dual", {"yes"}},
        {"numbered", "select f(:1) from dual", {"1"}},
        {"assignment and casts", "begin x := 1; end; select a::int, :p from t", {"p"}},
        {"time text in a format", "select to_char(d, 'HH24:MI') from t where d > :d", {"d"}},
        {"q-quoted text", "select q'[it's :no]', Q'{:no}', nq'!:no!' from t where a = :yes", {"yes"}},
        {"q as a name", "select q, aq':x' from t where a = :yes", {"yes"}},
        {"unclosed q-quoted text", "select q'[ :no from t", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(names(c.sql), c.expected) << c.name;
}
