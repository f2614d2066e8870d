// Runs composed statements on an in-memory SQLite database: the typed word,
// whatever it holds, is only ever compared as a value, and the rewritten
// statements stay valid SQL with the ordering they claim.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <vector>

#include "lookup/composition/column_order_toggle.h"
#include "lookup/composition/filter_replacement.h"
#include "lookup/composition/order_replacement.h"
#include "lookup/composition/statement_assembly.h"

namespace conferencia::lookup {
namespace {

// Each instance has its own in-memory database, so tests cannot see one another's rows. The codes
// 1 to 10 inserted here are the numbers the cases below expect. The destructor closes the
// connection, so a copy would close it twice; copying is therefore deleted.
class Database {
public:
    Database() {
        // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed opening
        // is recorded and the constructor goes on.
        EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // LIKE compares letter case exactly, as the Oracle server does.
        exec("PRAGMA case_sensitive_like = ON;"
             "CREATE TABLE cliente (codigo INTEGER, nome TEXT);"
             "INSERT INTO cliente VALUES (1, 'Silva'), (2, 'SILVA JR'), (3, 'O''Brien'), (4, 'a--b'),"
             " (5, 'x/*y'), (6, 'semi;colon'), (7, '/* Clausula WHERE */'), (8, 'João'), (9, 'a_b'),"
             " (10, 'axb');");
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void exec(const char *sql) {
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // SQLite allocates the message, so it must be freed by sqlite3_free, which accepts null
        // when there was no error.
        sqlite3_free(error);
    }

    // The first column of every row, or the database's complaint.
    std::vector<int> codes(const std::string &sql, const std::vector<BoundText> &parameters = {}) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            // Marks the test as failed even when the case expects no rows, so invalid SQL cannot
            // pass for an empty result.
            ADD_FAILURE() << sqlite3_errmsg(db_) << "\n" << sql;
            return {};
        }
        for (const BoundText &parameter : parameters) {
            // SQLite keeps the colon as part of a parameter's name, while BoundText holds the name
            // without it. Index 0 means the statement has no such parameter.
            const int index = sqlite3_bind_parameter_index(statement, (":" + parameter.name).c_str());
            EXPECT_GT(index, 0) << parameter.name;
            sqlite3_bind_text(statement, index, parameter.value.c_str(), -1, SQLITE_TRANSIENT);
        }
        // Rows stay in the order SQLite returns them, so comparing the vectors checks the ordering
        // as well as the selection.
        std::vector<int> result;
        while (sqlite3_step(statement) == SQLITE_ROW) result.push_back(sqlite3_column_int(statement, 0));
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3 *db_ = nullptr;
};

const std::string kCaller = "select codigo, nome from cliente";

struct WordCase {
    const char *name;
    CaseMode mode;
    std::string operatorName;
    std::string word;
    std::vector<int> codes;
};

class SearchOnDatabase : public testing::TestWithParam<WordCase> {};

TEST_P(SearchOnDatabase, FindsTheRowsHoldingTheWord) {
    Database db;
    const WordCase &c = GetParam();
    // The order is set before the filter, so replaceFilter has to put its line in front of an
    // ORDER BY that is already there. Ordering by CODIGO is also why the expected codes are
    // ascending.
    StatementLines lines = replaceOrder(assembleStatement(kCaller), "CODIGO");
    const FilteredStatement search = replaceFilter(lines, {"NOME", c.mode, c.operatorName, c.word});
    EXPECT_EQ(db.codes(joinStatement(search.lines), {search.parameter}), c.codes);
}

// Upper mode turns "silva" into "SILVA%" and compares it with Upper of the column, which finds
// codes 1 and 2; identical mode finds only the exact spelling. With "=" an underscore is an
// ordinary character, so "a_b" finds code 9 alone, but under LIKE it stands for any one character
// and 10, "axb", joins in. An empty word with Contendo matches every row that has a name.
INSTANTIATE_TEST_SUITE_P(
    Words, SearchOnDatabase,
    testing::Values(
        WordCase{"upper_mode_finds_mixed_case", CaseMode::Maiusculas, "Iniciado", "silva", {1, 2}},
        WordCase{"identical_mode_is_exact", CaseMode::Identico, "Iniciado", "Silva", {1}},
        WordCase{"lower_mode", CaseMode::Minusculas, "Finalizado", "JR", {2}},
        WordCase{"blanks_trimmed", CaseMode::Identico, "=", "  Silva \t", {1}},
        WordCase{"quote_searched_as_a_character", CaseMode::Identico, "Contendo", "'", {3}},
        WordCase{"injection_attempt_is_just_a_value", CaseMode::Identico, "=", "x' OR '1'='1", {}},
        WordCase{"line_comment_marker", CaseMode::Identico, "Contendo", "--", {4}},
        WordCase{"block_comment_marker", CaseMode::Identico, "Contendo", "/*", {5, 7}},
        WordCase{"semicolon", CaseMode::Identico, "Contendo", ";", {6}},
        WordCase{"marker_text", CaseMode::Identico, "=", "/* Clausula WHERE */", {7}},
        WordCase{"underscore_is_a_wildcard", CaseMode::Identico, "=", "a_b", {9}},
        WordCase{"underscore_wildcard_with_like", CaseMode::Identico, "Iniciado", "a_b", {9, 10}},
        WordCase{"empty_word_contendo_finds_all", CaseMode::Maiusculas, "Contendo", "",
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        WordCase{"accented_letter_as_typed", CaseMode::Identico, "=", "João", {8}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ComposedStatementOnDatabase, SearchTitleClickSearchKeepsFilterAndOrder) {
    Database db;
    StatementLines lines = replaceFilter(assembleStatement(kCaller), {"NOME", CaseMode::Maiusculas, "Iniciado", "a"}).lines;
    lines = replaceOrder(lines, "NOME");
    // The second search changes the case mode, so the first filter must be gone: Upper of the
    // column compared with "a%" would match nothing under case-sensitive LIKE. Without it, 'a--b',
    // 'a_b' and 'axb' remain, in that order by name.
    const FilteredStatement search = replaceFilter(lines, {"NOME", CaseMode::Identico, "Iniciado", "a"});
    EXPECT_EQ(db.codes(joinStatement(search.lines), {search.parameter}), (std::vector<int>{4, 9, 10}));
}

TEST(ComposedStatementOnDatabase, ReportStatusLineContinuesTheWhereClause) {
    Database db;
    const std::string caller = "select codigo, nome, case when codigo > 5 then 0 else 1 end ATIVO from cliente";
    // The status line begins with AND and stands after the ORDER BY marker, which is only an SQL
    // comment, so it still continues the WHERE clause. Codes above 5 have ATIVO 0. Of these, 7, 9
    // and 10 contain an A in upper case, while 8 does not, because SQLite's own Upper leaves ã
    // unchanged.
    const FilteredStatement search = replaceFilter(assembleReportStatement(caller),
                                                   {"NOME", CaseMode::Maiusculas, "Contendo", "a"},
                                                   statusConditionLine("ATIVO", false, true));
    EXPECT_EQ(db.codes(joinStatement(search.lines), {search.parameter}), (std::vector<int>{7, 9, 10}));
}

TEST(ComposedStatementOnDatabase, ColumnOrderToggleKeepsFilterAndParameter) {
    Database db;
    // The value is bound as text, but comparing it with an INTEGER column makes SQLite convert it
    // to a number, so "4" limits the codes numerically.
    const BoundText limit{"limite", "4"};
    StatementLines lines = {"select codigo, nome from cliente", "where codigo <= :limite", "order by nome"};
    lines = {rewriteColumnOrder(lines, "codigo").newText};
    EXPECT_EQ(db.codes(joinStatement(lines), {limit}), (std::vector<int>{1, 2, 3, 4}));
    // The second rewriting of the same field turns the order around. The where part is kept both
    // times, so :limite is still there to bind.
    lines = {rewriteColumnOrder(lines, "codigo").newText};
    EXPECT_EQ(db.codes(joinStatement(lines), {limit}), (std::vector<int>{4, 3, 2, 1}));
}

}  // namespace
}  // namespace conferencia::lookup
