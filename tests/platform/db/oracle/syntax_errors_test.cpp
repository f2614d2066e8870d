// Malformed statements on the connection the product really opens get
// Oracle's parse error and where it stands, not the translation's or the
// engine's words. Codes and texts from Oracle Database Error Messages
// (ORA-00900 to ORA-00971); what each clause takes from Oracle Database SQL
// Language Reference, the statement's page (SELECT, INSERT, UPDATE). Each
// case names both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "consultation/consultation_statements.h"
#include "platform/db/oracle/syntax_errors.h"
#include "product_connection_test.h"

using namespace conferencia;

namespace {

class SyntaxErrorsTest : public conferencia::testing::ProductConnectionTest {
protected:
    SyntaxErrorsTest() : ProductConnectionTest("syntax.db") {}

    // The message, then the first context line (where the error stands).
    static std::string errorAndPlaceOf(const std::string &sql) {
        const std::optional<db::DbError> e = errorRaisedBy(sql);
        if (!e) return "no error";
        return e->message() + " | " + (e->context().empty() ? std::string("<sem contexto>") : e->context().front());
    }

    struct Case {
        const char *page;  // where Oracle's answer comes from
        std::string sql;
        const char *error;
        const char *where;
    };
    void expectErrors(const std::vector<Case> &cases) {
        for (const Case &c : cases)
            EXPECT_EQ(errorAndPlaceOf(c.sql), std::string(c.error) + " | " + c.where) << c.sql << "\n(" << c.page << ")";
    }
};

TEST_F(SyntaxErrorsTest, MalformedQueriesGetOraclesCodeLineAndColumn) {
    expectErrors({
        {"ORA-00900; SQL statements begin with a verb Oracle knows", "selec * from dual",
         "ORA-00900: invalid SQL statement", "erro na linha 1, coluna 1"},
        {"ORA-00933; SELECT: where_clause is one condition", "select 1 from dual where 1 = 1 2 = 2",
         "ORA-00933: SQL command not properly ended", "erro na linha 1, coluna 32"},
        {"ORA-00933; SELECT: nothing follows the query", "select 1 from dual)",
         "ORA-00933: SQL command not properly ended", "erro na linha 1, coluna 19"},
        {"ORA-00936; SELECT: select_list is not empty", "select from dual", "ORA-00936: missing expression",
         "erro na linha 1, coluna 8"},
        {"ORA-00936; SELECT: WHERE takes a condition", "select 1 from dual where", "ORA-00936: missing expression",
         "erro na linha 1, coluna 25"},
        {"ORA-00936; Functions: each argument an expression", "select nvl(dummy, ) from dual",
         "ORA-00936: missing expression", "erro na linha 1, coluna 19"},
        {"ORA-00936; Arithmetic Operators: + takes two operands", "select 1 + from dual",
         "ORA-00936: missing expression", "erro na linha 1, coluna 12"},
        {"ORA-00907; Expression Lists", "select (1 from dual", "ORA-00907: missing right parenthesis",
         "erro na linha 1, coluna 11"},
        {"ORA-00907; IN Condition: the list in parentheses", "select 1 from dual where dummy in ('X'",
         "ORA-00907: missing right parenthesis", "erro na linha 1, coluna 39"},
        {"ORA-00923; SELECT: an item, its alias, then a comma or FROM",
         "select codigo_empresa nome uf from norva_fis.empresa", "ORA-00923: FROM keyword not found where expected",
         "erro na linha 1, coluna 28"},
        {"ORA-00923; SELECT: FROM is required", "select 1", "ORA-00923: FROM keyword not found where expected",
         "erro na linha 1, coluna 9"},
        {"ORA-00923; SELECT: FROM is required", "select * norva_fin.titulo_receber",
         "ORA-00923: FROM keyword not found where expected", "erro na linha 1, coluna 10"},
        {"ORA-00903; SELECT: FROM names a table", "select * from", "ORA-00903: invalid table name",
         "erro na linha 1, coluna 14"},
        {"ORA-00903; SELECT: FROM names a table", "select * from where dummy = 'X'", "ORA-00903: invalid table name",
         "erro na linha 1, coluna 15"},
        {"ORA-00905; CASE Expressions: CASE ... END", "select case when 1 = 1 then 1 from dual",
         "ORA-00905: missing keyword", "erro na linha 1, coluna 31"},
        {"ORA-00924; SELECT: ORDER BY", "select * from dual order dummy", "ORA-00924: missing BY keyword",
         "erro na linha 1, coluna 26"},
        // Lines and columns count from the statement's first character.
        {"ORA-00936; Comparison Conditions: = takes two operands",
         "select codigo_empresa\n  from norva_fis.empresa\n where codigo_empresa =\n order by 1",
         "ORA-00936: missing expression", "erro na linha 4, coluna 2"},
    });
}

TEST_F(SyntaxErrorsTest, MalformedWritesGetOraclesCodeLineAndColumn) {
    expectErrors({
        {"ORA-00925; INSERT: INSERT INTO", "insert norva_fin.cliente values (1)", "ORA-00925: missing INTO keyword",
         "erro na linha 1, coluna 8"},
        {"ORA-00926; INSERT: values_clause or subquery", "insert into norva_fin.cliente (codigo_cliente) valores (1)",
         "ORA-00926: missing VALUES keyword", "erro na linha 1, coluna 48"},
        {"ORA-00917; INSERT: VALUES (expr, ...)", "insert into norva_fin.cliente (codigo_cliente, uf) values (1 'SP')",
         "ORA-00917: missing comma", "erro na linha 1, coluna 62"},
        {"ORA-00971; UPDATE: update_set_clause begins with SET", "update norva_fis.empresa uf = 'SP'",
         "ORA-00971: missing SET keyword", "erro na linha 1, coluna 29"},
        {"ORA-00927; UPDATE: column = expr", "update norva_fis.empresa set uf 'SP'", "ORA-00927: missing equal sign",
         "erro na linha 1, coluna 33"},
        {"ORA-00936; DELETE: where_clause", "delete from norva_fin.cliente where codigo_cliente =",
         "ORA-00936: missing expression", "erro na linha 1, coluna 53"},
    });
}

// Oracle parses a statement before it looks for its objects: the syntax
// error comes first; a well-formed statement keeps its own error.
TEST_F(SyntaxErrorsTest, TheSyntaxErrorComesBeforeTheObjectsAndOnlyWhereThereIsOne) {
    expectErrors({
        {"ORA-00936 before ORA-00942", "select * from nao_existe where", "ORA-00936: missing expression",
         "erro na linha 1, coluna 31"},
        {"ORA-00923 before ORA-00904", "select nao_existe nome x from dual",
         "ORA-00923: FROM keyword not found where expected", "erro na linha 1, coluna 24"},
    });
    // Error Messages, ORA-00942 and ORA-00904: well formed, the objects decide.
    for (const auto &[sql, error] : {std::pair{"select * from nao_existe", "ORA-00942: table or view does not exist | "},
                                     std::pair{"select nao_existe from dual", "ORA-00904: \"NAO_EXISTE\": invalid identifier | "}})
        EXPECT_EQ(errorAndPlaceOf(sql).rfind(error, 0), 0u) << errorAndPlaceOf(sql);
}

// What stays refused is named, said to be unsupported, with line and column.
TEST_F(SyntaxErrorsTest, AWellFormedConstructLeftOutIsNamedNotAnOracleSyntaxError) {
    const std::string error = errorAndPlaceOf("select codigo_empresa from norva_fis.empresa\n for update");
    EXPECT_EQ(error.find("ORA-"), std::string::npos) << error;
    EXPECT_NE(error.find("\"for update\""), std::string::npos) << error;
    EXPECT_NE(error.find("não"), std::string::npos) << error;
    EXPECT_NE(error.find("linha 2, coluna 2"), std::string::npos) << error;
}

// The check never refuses what Oracle runs: statements of the SQL Language
// Reference's shapes, the dialect's constructs and those it leaves out
// alike, and the consultation's own statements.
TEST(SyntaxCheck, FindsNothingInWellFormedStatements) {
    std::vector<std::string> statements = {
        // SELECT: joins, both notations; subqueries of FROM; set operators.
        "select a.x, b.y from t a, u b where a.x = b.x(+) and b.y(+) = 1",
        "select * from t a left outer join u b on a.x = b.x inner join v c using (z) cross join w",
        "select x from (select 1 x from dual) q where q.x in (select 1 from dual union all select 2 from dual)",
        "select * from ((select 1 a from dual) union (select 2 from dual)) order by 1 desc nulls first",
        "with w (a, b) as (select 1, 2 from dual), v as (select * from w) select a from v minus select 3 from dual",
        // Expressions and conditions.
        "select case when x between 1 and 2 then 'a' when x is not null then 'b' else null end from t",
        "select case x when 1 then 'um' end, decode(x, 1, 'a', 'b') d from t where not exists (select 1 from u)",
        "select count(distinct x), count(*), sum(x) over (partition by y order by x rows between unbounded "
        "preceding and current row) from t group by x, y having count(*) > 1",
        "select trim(leading '0' from x), extract(year from sysdate), cast(x as number(10, 2)) from t",
        "select listagg(x, ',') within group (order by x) from t",
        "select date '2026-01-31' + 1, timestamp '2026-01-31 10:00:00', interval '1' day from dual",
        "select x from t where x like 'a\\_%' escape '\\' and y = any (1, 2) and z > all (select 1 from dual)",
        "select -x, +y, 'a' || 'b', q'[it's]' from t where (x, y) in ((1, 2), (3, 4)) and rownum <= 10",
        "select t.*, user, uid, rowid from t where x = :valor and seq_x.nextval > 0",
        "select norva.pkg_norva.get_empresa(p_empresa => 1) from dual",
        "select codigo_empresa as \"A\"\"B\" from norva_fis.empresa",
        // Constructs the dialect leaves out, for the translation to name.
        "select level from dual connect by prior x = y start with x = 1",
        "select x from t for update",
        "select x from t order by x offset 5 rows fetch next 10 rows only",
        "select * from t pivot (count(*) for x in (1, 2))",
        "select systimestamp at time zone 'UTC', x collate binary_ci from t",
        // Writes.
        "insert into t (a, b) values (1, 'x')",
        "insert into t select * from u where 1 = 0",
        "update t x set x.a = 1, (b, c) = (select 1, 2 from dual) where x.d is null",
        "delete t where a = 1",
        "update t set a = default where b = n'x'",
        "insert into t (a, b) values (default, N'ação')",
        "delete from t x where exists (select 1 from u where u.a = x.a);",
        // Other statements: the translation's to take or refuse.
        "BEGIN NORVA.SET_NLS_PARAMETERS; END;",
        "create table t (a number)",
        "merge into t using u on (t.a = u.a) when matched then update set t.b = u.b",
    };
    for (const auto *lines : {&consultation::kEmpresa, &consultation::kTituloReceberFaturamento,
                              &consultation::kTituloReceberDiversos, &consultation::kDevolucaoVendas,
                              &consultation::kTitulosPagarGeral, &consultation::kDevolucaoCompras,
                              &consultation::kAdiantamentoClientes, &consultation::kCreditoIndefinido}) {
        std::string sql;
        for (const std::string &line : *lines) sql += line + "\n";
        statements.push_back(sql);
    }
    for (const std::string &sql : statements) {
        const auto error = oracle::syntaxError(sql);
        EXPECT_FALSE(error) << sql << "\n" << (error ? std::string(error->what()) : std::string());
    }
}

}  // namespace
