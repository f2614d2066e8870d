// Expressions, names and parameters of translated queries, checked by the
// rows SQLite returns for them.

#include <gtest/gtest.h>

#include "platform/db/db_error.h"
#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

using db::DbError;
using db::ErrorCategory;

std::string scalar(TestDatabase &db, std::string_view oracleSql, const std::map<std::string, Value> &params = {}) {
    const Rows rows = db.query(oracleSql, params);
    if (rows.size() != 1 || rows[0].size() != 1) throw std::runtime_error("not one value");
    return rows[0][0];
}

struct ValueCase {
    const char *name;
    const char *sql;
    const char *expected;
};

class ScalarTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ScalarTest, GivesOraclesValue) {
    TestDatabase db;
    EXPECT_EQ(scalar(db, GetParam().sql), GetParam().expected) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, ScalarTest,
    ::testing::Values(
        ValueCase{"DecodeMatchesNull", "select decode(null, 1, 'um', null, 'nulo', 'outro') from dual", "nulo"},
        ValueCase{"DecodeDefault", "select decode('P', 'I', 'INTEGRAL', 'PARCIAL') from dual", "PARCIAL"},
        ValueCase{"DecodeWithoutDefaultIsNull", "select decode(3, 1, 'um', 2, 'dois') from dual", "<null>"},
        ValueCase{"DecodeNumberMatch", "select decode(0, 0, 'zero', 'outro') from dual", "zero"},
        ValueCase{"ConcatWithNull", "select 'a' || null || 'b' from dual", "ab"},
        ValueCase{"ConcatOfNullsIsNull", "select nvl(null || null, 'vazio') from dual", "vazio"},
        ValueCase{"ConcatNumber", "select '(' || to_char(7, '09') || ') ' || 2.5 from dual", "( 07) 2.5"},
        ValueCase{"ConcatWithComparisonAround", "select case when 'a' || 'b' = 'ab' then 1 else 0 end from dual", "1"},
        ValueCase{"EmptyTextIsNull", "select nvl('', 'nulo') from dual", "nulo"},
        ValueCase{"EmptyTextIsNullInComparison", "select count(*) from dual where '' is null", "1"},
        ValueCase{"DivisionIsExact", "select 7 / 2 from dual", "3.5"},
        ValueCase{"DivisionKeepsPrecedence", "select 1 + 6 / 4 * 2 from dual", "4.0"},
        ValueCase{"DivisionByNullIsNull", "select nvl(1 / null, -1) from dual", "-1"},
        ValueCase{"DivisionByNegatedCall", "select 10 / -abs(4) from dual", "-2.5"},
        ValueCase{"Nvl2", "select nvl2(null, 'a', 'b') || nvl2(1, 'c', 'd') from dual", "bc"},
        ValueCase{"Substr", "select substr('abcdef', 0, 2) || '|' || substr('abcdef', -2) from dual", "ab|ef"},
        ValueCase{"SubstrEmptyIsNull", "select nvl(substr('abc', 5), 'nulo') from dual", "nulo"},
        ValueCase{"TrimEmptyIsNull", "select nvl(trim('   '), 'nulo') from dual", "nulo"},
        ValueCase{"UpperChangesAccentedLetters", "select upper('ação') from dual", "AÇÃO"},
        ValueCase{"GreatestWithNullIsNull", "select nvl(greatest(1, null, 3), -1) || ',' || least(4, 2, 8) from dual",
                  "-1,2"},
        ValueCase{"CaseInsideDivision", "select 9 / case when 1 = 1 then 3 end from dual", "3.0"},
        ValueCase{"LineCommentInsideWhere",
                  "select count(*) from dual\n where 1 = 1\n -- and 1 = 0 */ and 2 = 2\n   and 2 = 2", "1"},
        ValueCase{"BlockCommentsPass", "select /* um */ 1 /* dois */ from dual", "1"}),
    [](const auto &info) { return std::string(info.param.name); });

class ScalarWithSessionTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ScalarWithSessionTest, GivesTheServersValue) {
    TestDatabase db;
    db.exec("CREATE TABLE NORVA__SESSAO (EMPRESA NUMERIC, AGORA TEXT);"
            "INSERT INTO NORVA__SESSAO VALUES (5, '2024-03-01 10:00:00')");
    EXPECT_EQ(scalar(db, GetParam().sql), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Server, ScalarWithSessionTest,
    ::testing::Values(
        ValueCase{"FunctionWithoutBrackets", "select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual", "5"},
        ValueCase{"FunctionWithArgument", "select norva.pkg_erro.mensagem_erro('x') mensagem from dual", "Erro: x"},
        ValueCase{"Sysdate", "SELECT SYSDATE \"Data\" FROM DUAL", "2024-03-01 10:00:00"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DivisionTest, ByZeroFailsWithOra01476) {
    TestDatabase db;
    try {
        db.query("select 1 / (2 - 2) from dual");
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "ORA-01476: divisor is equal to zero");
    }
}

TEST(ConcatTest, MixedWithPlusIsRefused) {
    FakeCatalog catalog;
    try {
        translate("select 1 + 2 || 'x'\n  from dual", catalog);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Translation);
        EXPECT_NE(e.message().find("linha 1, coluna 10"), std::string::npos) << e.message();
    }
}

TEST(ParameterTest, NamesAreNumberedOnceWhateverTheirCase) {
    FakeCatalog catalog;
    const TranslatedStatement t =
        translate("select :Data_Base, :data_inicial, :DATA_BASE, ':nao' from dual where :1 is not null and 'a'=':x'",
                  catalog);
    EXPECT_EQ(t.parameterNames, (std::vector<std::string>{"data_base", "data_inicial", "1"}));

    TestDatabase db;
    const Rows rows = db.query("select :Data_Base, :data_inicial, :DATA_BASE, ':nao' from dual where :1 is not null",
                               {{"data_base", std::string("B")}, {"data_inicial", std::string("I")}, {"1", 1LL}});
    EXPECT_EQ(rows, (Rows{{"B", "I", "B", ":nao"}}));
}

TEST(ParameterTest, CommentsAndQuotedNamesHoldNoParameters) {
    FakeCatalog catalog;
    const TranslatedStatement t =
        translate("select 1 \"a:b\" from dual -- :nao\n/* :nem */ where :sim = 1", catalog);
    EXPECT_EQ(t.parameterNames, (std::vector<std::string>{"sim"}));
}

class NamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE NORVA_FIN__TITULO_RECEBER (SEQ NUMERIC, ID_ESPECIE NUMERIC, CONTA NUMERIC);"
                "CREATE TABLE NORVA_FIN__ESPECIE (ID_ESPECIE NUMERIC, DESCRICAO TEXT);"
                "INSERT INTO NORVA_FIN__TITULO_RECEBER VALUES (1, 20, 300), (2, 10, 100), (3, 20, 200);"
                "INSERT INTO NORVA_FIN__ESPECIE VALUES (10, 'dez'), (20, 'vinte')");
    }
    TestDatabase db;
};

TEST_F(NamesTest, BareColumnsAreNamedInUpperCaseAndOrderByFindsThem) {
    const char *sql =
        "select t.seq, es.id_especie, es.descricao descricao_cobranca, \"DESCRICAO\"\n"
        "  from norva_fin.titulo_receber t, norva_fin.especie es\n"
        " where es.id_especie = t.id_especie\n"
        "order by id_especie, seq";
    const TranslatedStatement t = translate(sql, db.catalog);
    EXPECT_EQ(db.columnNames(t.steps[0]), (std::vector<std::string>{"SEQ", "ID_ESPECIE", "DESCRICAO_COBRANCA", "DESCRICAO"}));
    EXPECT_EQ(db.query(sql), (Rows{{"2", "10", "dez", "dez"}, {"1", "20", "vinte", "vinte"}, {"3", "20", "vinte", "vinte"}}));
}

TEST_F(NamesTest, NullsSortAsOracleSortsThem) {
    db.exec("INSERT INTO NORVA_FIN__TITULO_RECEBER VALUES (4, NULL, NULL)");
    EXPECT_EQ(db.query("select t.seq from norva_fin.titulo_receber t order by t.conta"),
              (Rows{{"2"}, {"3"}, {"1"}, {"4"}}));
    EXPECT_EQ(db.query("select t.seq from norva_fin.titulo_receber t order by t.conta desc, 1"),
              (Rows{{"4"}, {"1"}, {"3"}, {"2"}}));
    EXPECT_EQ(db.query("select t.seq from norva_fin.titulo_receber t order by t.conta nulls first"),
              (Rows{{"4"}, {"2"}, {"3"}, {"1"}}));
}

TEST_F(NamesTest, CompoundOrderByPutsNullsLast) {
    EXPECT_EQ(db.query("select conta from norva_fin.titulo_receber union all select null from dual order by 1"),
              (Rows{{"100"}, {"200"}, {"300"}, {"<null>"}}));
}

TEST_F(NamesTest, OrderByAliasOverTableColumn) {
    // "conta" is both a column of t and the alias of another column: Oracle orders by the alias.
    const Rows rows = db.query("select t.seq conta from norva_fin.titulo_receber t order by conta desc");
    EXPECT_EQ(rows, (Rows{{"3"}, {"2"}, {"1"}}));
}

TEST_F(NamesTest, SchemaTableColumnNamesThePhysicalTable) {
    const Rows rows = db.query(
        "select norva_fin.titulo_receber.seq from norva_fin.titulo_receber where norva_fin.titulo_receber.conta = 100");
    EXPECT_EQ(rows, (Rows{{"2"}}));
}

TEST_F(NamesTest, LookupWrappingFiltersAndOrdersByQuotedNames) {
    const std::string sql = std::string("SELECT * FROM (\n") +
                            "select t.seq, es.descricao from norva_fin.titulo_receber t, norva_fin.especie es\n"
                            " where es.id_especie = t.id_especie\n" +
                            ")\n/* Clausula WHERE */\nWHERE Upper(\"DESCRICAO\") LIKE :pesquisa\n"
                            "/* Clausula ORDER BY */\nORDER BY \"SEQ\"\n";
    EXPECT_EQ(db.query(sql, {{"pesquisa", std::string("VIN%")}}), (Rows{{"1", "vinte"}, {"3", "vinte"}}));
    EXPECT_EQ(db.query(sql, {{"pesquisa", std::string("vin%")}}), Rows{});
}

TEST_F(NamesTest, UnionGroupByHavingInAndSubqueries) {
    const Rows rows = db.query(
        "select x.id_especie, x.n from (select id_especie, count(*) n from norva_fin.titulo_receber\n"
        "  group by id_especie having count(*) > 1 order by id_especie) x\n"
        "union all\n"
        "select e.id_especie, 0 from norva_fin.especie e where e.id_especie in (10, 30)\n"
        "  and not exists (select * from norva_fin.titulo_receber t where t.id_especie = e.id_especie and t.conta between 150 and 250)\n"
        "minus\n"
        "select 99, 99 from dual");
    EXPECT_EQ(rows, (Rows{{"10", "0"}, {"20", "2"}}));
}

TEST(ServerNamesTest, UnknownTableLeavesANameSQLiteRejects) {
    TestDatabase db;
    try {
        db.query("select * from norva_fin.nao_existe");
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("no such table: NORVA_FIN.NAO_EXISTE"), std::string::npos) << e.what();
    }
}

TEST(ServerNamesTest, UnknownFunctionOfASchemaIsOra00904) {
    FakeCatalog catalog;
    try {
        translate("select norva_fin.pkg_x.nada(1) from dual", catalog);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Server);
        EXPECT_EQ(e.code(), 904);
        EXPECT_NE(e.message().find("\"NORVA_FIN\".\"PKG_X\".\"NADA\": invalid identifier"), std::string::npos) << e.message();
    }
}

TEST(ServerNamesTest, WrongArgumentCountIsOra06553) {
    FakeCatalog catalog;
    try {
        translate("select norva.pkg_erro.mensagem_erro(1, 2) from dual", catalog);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 6553);
        EXPECT_NE(e.message().find("PLS-306"), std::string::npos) << e.message();
    }
}

TEST(ServerNamesTest, SysdateWithoutServerFunctionIsLocalTime) {
    TestDatabase db;
    db.catalog.removeFunction("SYSDATE");
    const std::string now = scalar(db, "select sysdate from dual");
    EXPECT_EQ(now.size(), 19u);
    EXPECT_EQ(now[10], ' ');
}

}  // namespace
}  // namespace conferencia::oracle::test
