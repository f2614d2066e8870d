// Blocks, DML, SET ROLE and the statements the translation refuses.

#include <gtest/gtest.h>

#include "platform/db/db_error.h"
#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

using db::DbError;
using db::ErrorCategory;
using Kind = TranslatedStatement::Kind;

class BlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE NORVA__SESSAO (EMPRESA NUMERIC, AGORA TEXT); INSERT INTO NORVA__SESSAO VALUES (1, NULL);"
                "CREATE TABLE NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA NUMERIC, DESCRICAO_ERRO TEXT);"
                "CREATE TABLE NORVA__NORVA_SESSION (NAME TEXT, C_VALUE TEXT, N_VALUE NUMERIC);"
                "INSERT INTO NORVA__NORVA_SESSION VALUES ('*BDE*LANGUAGE', '2', 1), ('OUTRO', 'x', 2),"
                " ('*bde*minusculo', 'y', 3)");
    }
    TestDatabase db;
};

TEST_F(BlockTest, ProcedureCallsAndDeleteOnOneLineRunInOrder) {
    const char *record = "BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";
    const TranslatedStatement t = translate(record, db.catalog);
    EXPECT_EQ(t.kind, Kind::Block);
    ASSERT_EQ(t.steps.size(), 1u);
    db.query(record);
    EXPECT_EQ(db.query("select descricao_erro from norva_fis.inconsistencia_contabilizacao"), (Rows{{"gravada"}}));

    const char *clear =
        "BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;";
    const TranslatedStatement c = translate(clear, db.catalog);
    EXPECT_EQ(c.kind, Kind::Block);
    ASSERT_EQ(c.steps.size(), 2u);
    EXPECT_EQ(c.steps[1], "DELETE FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO");
}

TEST_F(BlockTest, ProcedureArgumentsAreBoundParameters) {
    const char *sql = "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;";
    const TranslatedStatement t = translate(sql, db.catalog);
    EXPECT_EQ(t.parameterNames, (std::vector<std::string>{"empresa"}));
    db.query(sql, {{"empresa", 7.0}});
    EXPECT_EQ(db.query("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"), (Rows{{"7"}}));
    EXPECT_EQ(translate("BEGIN NORVA.SET_NLS_PARAMETERS; END;", db.catalog).steps.size(), 0u);
}

TEST_F(BlockTest, UnknownProcedureIsOra06550) {
    try {
        translate("BEGIN\n  NORVA.PKG_X.faz; END;", db.catalog);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Server);
        EXPECT_EQ(e.code(), 6550);
        EXPECT_NE(e.message().find("PLS-00201: identifier 'NORVA.PKG_X.FAZ' must be declared"), std::string::npos)
            << e.message();
        EXPECT_NE(e.message().find("line 2, column 3"), std::string::npos) << e.message();
    }
}

TEST_F(BlockTest, SessionRowsAreReadAndDeletedByPrefix) {
    EXPECT_EQ(db.query("select * from norva.norva_session where name like '*BDE*%' order by n_value"),
              (Rows{{"*BDE*LANGUAGE", "2", "1"}}));
    const TranslatedStatement d = translate("delete norva.norva_session where name like '*BDE*%'", db.catalog);
    EXPECT_EQ(d.kind, Kind::Dml);
    db.query("delete norva.norva_session where name like '*BDE*%'");
    EXPECT_EQ(db.query("select count(*) from norva.norva_session"), (Rows{{"2"}}));
}

TEST_F(BlockTest, InsertAndUpdateTranslateTheirExpressions) {
    db.query("insert into norva_fis.inconsistencia_contabilizacao (codigo_empresa, descricao_erro) values (:e, 'a' || null)",
             {{"e", 3LL}});
    db.query("insert into norva_fis.inconsistencia_contabilizacao select 4, nvl('', 'b') from dual");
    db.query("update norva_fis.inconsistencia_contabilizacao set descricao_erro = decode(codigo_empresa, 3, 'tres', 'x')"
             " where codigo_empresa / 1 >= 3");
    EXPECT_EQ(db.query("select codigo_empresa, descricao_erro from norva_fis.inconsistencia_contabilizacao order by 1"),
              (Rows{{"3", "tres"}, {"4", "x"}}));
}

struct RoleCase {
    const char *name;
    const char *sql;
    const char *role;
    const char *password;
};

class SetRoleTest : public ::testing::TestWithParam<RoleCase> {};

TEST_P(SetRoleTest, GivesRoleAndPasswordAsWritten) {
    FakeCatalog catalog;
    const TranslatedStatement t = translate(GetParam().sql, catalog);
    EXPECT_EQ(t.kind, Kind::SetRole);
    EXPECT_TRUE(t.steps.empty());
    EXPECT_EQ(t.roleName, GetParam().role);
    EXPECT_EQ(t.rolePassword, GetParam().password);
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, SetRoleTest,
    ::testing::Values(RoleCase{"Plain", "SET ROLE norva_user IDENTIFIED BY \"segredo\"", "NORVA_USER", "segredo"},
                      RoleCase{"QuotesSemicolonsDashes", "set role NORVA_USER identified by \"a'b;c -- d /* e\";",
                               "NORVA_USER", "a'b;c -- d /* e"},
                      RoleCase{"Spaces", "SET ROLE R IDENTIFIED BY \"  com espaco \"", "R", "  com espaco "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SetRoleErrorTest, NeverShowsThePassword) {
    FakeCatalog catalog;
    try {
        translate("SET ROLE r IDENTIFIED BY \"segredo\" extra", catalog);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Translation);
        EXPECT_EQ(e.message().find("segredo"), std::string::npos) << e.message();
    }
}

struct UnsupportedCase {
    const char *name;
    const char *sql;
    const char *position;  // "line L, column C"
    const char *snippet;
};

class UnsupportedTest : public ::testing::TestWithParam<UnsupportedCase> {};

TEST_P(UnsupportedTest, IsATranslationErrorWithPlaceAndSnippet) {
    FakeCatalog catalog;
    try {
        translate(GetParam().sql, catalog);
        FAIL() << "no error for " << GetParam().sql;
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), ErrorCategory::Translation);
        EXPECT_NE(e.message().find(GetParam().position), std::string::npos) << e.message();
        EXPECT_NE(e.message().find(GetParam().snippet), std::string::npos) << e.message();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, UnsupportedTest,
    ::testing::Values(
        UnsupportedCase{"ConnectByOverJoin", "select 1 from dual a, dual b\nconnect by level < 3", "linha 1, coluna 21",
                        ", dual b"},
        UnsupportedCase{"RownumUnderOr", "select 1 from dual where rownum = 1 or 1 = 1", "linha 1, coluna 26", "rownum = 1 or"},
        UnsupportedCase{"UnknownFunction", "select\n  soundex('a') from dual", "linha 2, coluna 3", "soundex('a'"},
        UnsupportedCase{"Merge", "merge into x using y on (1=1)", "linha 1, coluna 1", "merge into"},
        // LISTAGG takes WITHIN GROUP now; the other ordered aggregates do not.
        UnsupportedCase{"OrderedAggregateWithinGroup", "select percentile_cont(0.5) within group (order by x) from dual",
                        "linha 1, coluna 29", "within group"},
        UnsupportedCase{"UnbalancedBracket", "select (1 from dual", "linha 1, coluna 8", "(1 from"},
        UnsupportedCase{"UnterminatedText", "select 'abc from dual", "linha 1, coluna 8", "'abc"},
        UnsupportedCase{"PositionalParameter", "select ? from dual", "linha 1, coluna 8", "? from"},
        UnsupportedCase{"Assignment", "BEGIN x := 1; END;", "linha 1, coluna 9", ":= 1"},
        // FETCH takes WITH TIES and PERCENT now, but not after a set operator, nor OFFSET a percentage.
        UnsupportedCase{"FetchWithTiesAfterUnion",
                        "select 1 from dual union all select 2 from dual order by 1\nfetch first 2 rows with ties",
                        "linha 2, coluna 1", "fetch first"},
        UnsupportedCase{"OffsetPercent", "select 1 from dual offset 10 percent rows", "linha 1, coluna 30", "percent rows"},
        UnsupportedCase{"RownumWithJoinAndOrder", "select 1 from dual a, dual b where rownum < 3 order by 1",
                        "linha 1, coluna 15", "dual a, dual b"},
        UnsupportedCase{"UnterminatedQQuote", "select q'[abc] from dual", "linha 1, coluna 8", "q'[abc]"},
        UnsupportedCase{"JoinUsing", "select 1 from dual a join dual b using (dummy)", "linha 1, coluna 34", "using (dummy)"},
        UnsupportedCase{"Pivot", "select * from dual pivot (count(*) for dummy in ('X'))", "linha 1, coluna 20", "pivot"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::oracle::test
