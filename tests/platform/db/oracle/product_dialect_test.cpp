// Oracle's implicit conversions on the connection the product really opens
// (the embedded driver with its server extension): character functions and
// LIKE given a DATE, IN and the quantified comparisons, blank-padded
// comparison of literals. Expectations come
// from Oracle Database SQL Language Reference, the pages named by each test.

#include <gtest/gtest.h>

#include <string>

#include "product_connection_test.h"

using namespace conferencia;

namespace {

class ProductDialectTest : public conferencia::testing::ProductConnectionTest {
protected:
    ProductDialectTest() : ProductConnectionTest("dialect.db") {}

    void SetUp() override {
        ProductConnectionTest::SetUp();
        // One title of the demo data, its issue date and number made known.
        first = valueOf("select min(sequencial_titulo_receber) from norva_fin.titulo_receber");
        execute("update norva_fin.titulo_receber set data_emissao = date '2026-02-28', numero_titulo = '02'" +
                where());
    }

    std::string where() const { return " where sequencial_titulo_receber = " + first; }

    std::string first;
};

// "Implicit Data Conversion": a function or operator given an argument of
// another type converts it to the type it accepts; a DATE becomes VARCHAR2
// in the session's NLS_DATE_FORMAT. "Pattern-matching Conditions" (LIKE):
// char and pattern are character expressions, so a DATE is converted too.
TEST_F(ProductDialectTest, DatesGivenToCharacterFunctionsAndLikeAreTheirSessionText) {
    // Oracle's default format before SET_NLS_PARAMETERS: DD-MON-RR.
    expectValues({{"select substr(date '2026-02-28', 4, 3) from dual", "FEB"},
                  {"select length(date '2026-02-28') from dual", "9"}});
    execute("BEGIN NORVA.SET_NLS_PARAMETERS; END;");
    const std::string title = " from norva_fin.titulo_receber" + where();
    expectValues({
        {"select substr(data_emissao, 4, 7)" + title, "02/2026"},
        {"select length(data_emissao)" + title, "10"},
        {"select upper(date '2026-02-28') from dual", "28/02/2026"},
        {"select instr(data_emissao, '/2026')" + title, "6"},
        {"select lpad(data_emissao, 12, '*')" + title, "**28/02/2026"},
        {"select replace(data_emissao, '/')" + title, "28022026"},
        {"select rtrim(data_emissao, '6')" + title, "28/02/202"},
        {"select trim(leading '2' from data_emissao)" + title, "8/02/2026"},
        {"select count(*)" + title + " and data_emissao like '%/02/2026'", "1"},
        {"select count(*)" + title + " and data_emissao like '2026%'", "0"},
        {"select count(*)" + title + " and data_emissao not like '28/%'", "0"},
    });
    // A DATE where a number belongs is no number.
    EXPECT_EQ(errorOf("select abs(data_emissao)" + title), "ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    EXPECT_EQ(errorOf("select lpad('x', date '2026-01-01') from dual"),
              "ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
}

// "IN Condition": IN is "= ANY", NOT IN is "!= ALL" (FALSE when a member is
// NULL). "Comparison Conditions": ANY and SOME compare with each value of a
// list or subquery, FALSE for no rows; ALL TRUE for no rows. "Data Type
// Comparison Rules": a character value compared with a number is converted
// to a number, with a date to a date.
TEST_F(ProductDialectTest, InAnySomeAndAllConvertAsEqualsDoes) {
    const std::string title = "select count(*) from norva_fin.titulo_receber" + where() + " and ";
    expectValues({
        // numero_titulo is the VARCHAR2 '02'.
        {title + "numero_titulo in (2, 10)", "1"},
        {title + "numero_titulo not in (2, 10)", "0"},
        {title + "numero_titulo in (select 2 from dual)", "1"},
        {title + "numero_titulo not in (select 2 from dual)", "0"},
        {title + "numero_titulo in ('2')", "0"},
        {title + "numero_titulo = any (2, 10)", "1"},
        {title + "numero_titulo = some (select 2 from dual)", "1"},
        {title + "numero_titulo <> all (2, 10)", "0"},
        {title + "numero_titulo != all (select 2 from dual)", "0"},
        {title + "numero_titulo > all (1, 0)", "1"},
        {title + "numero_titulo < any (select 1 from dual)", "0"},
        {title + "numero_titulo >= some (select 1 from dual union all select null from dual)", "1"},
        // A number against texts: the texts are read as numbers.
        {"select count(*) from dual where 2 in ('02', '3')", "1"},
        {"select count(*) from dual where 2 = any (select '02' from dual)", "1"},
        {"select count(*) from dual where 2 > all (select '1' from dual where 1 = 0)", "1"},
        {"select count(*) from dual where 2 > any (select 1 from dual where 1 = 0)", "0"},
        // Unknown stays unknown: NOT of it selects nothing.
        {"select count(*) from dual where not (2 > all (select 1 from dual union all select null from dual))", "0"},
        {"select count(*) from dual where not (2 > all (select 3 from dual union all select null from dual))", "1"},
        {"select count(*) from dual where not (2 < any (select 1 from dual union all select null from dual))", "0"},
        {"select count(*) from dual where 2 not in (3, null)", "0"},
    });
    execute("BEGIN NORVA.SET_NLS_PARAMETERS; END;");
    expectValues({{title + "data_emissao in ('28/02/2026', '01/01/2026')", "1"},
                  {title + "data_emissao > all (select '01/02/2026' from dual)", "1"}});
    EXPECT_EQ(errorOf(title + "data_emissao in (1)"), "ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    // Read as a number against 2 and as a text against '02' at once: refused by name.
    EXPECT_NE(errorOf(title + "numero_titulo in (2, '02')").find("IN de um texto"), std::string::npos);
}

// "Data Type Comparison Rules", Blank-Padded and Nonpadded Comparison
// Semantics: two text literals compare blank-padded (the shorter gets blanks
// to the longer's length); a VARCHAR2 value compares nonpadded.
TEST_F(ProductDialectTest, TextLiteralsCompareBlankPaddedAndVarcharValuesDoNot) {
    expectValues({
        {"select count(*) from dual where 'ab ' = 'ab'", "1"},
        {"select count(*) from dual where 'ab' <> 'ab  '", "0"},
        {"select count(*) from dual where 'ab' < 'ab '", "0"},
        {"select count(*) from dual where 'ab' >= 'ab '", "1"},
        {"select count(*) from dual where 'ab' < 'ab!'", "1"},
        {"select count(*) from dual where 'd''a ' = 'd''a'", "1"},
        {"select count(*) from norva_fin.titulo_receber" + where() + " and numero_titulo = '02 '", "0"},
        {"select count(*) from norva_fin.titulo_receber" + where() + " and numero_titulo || ' ' = '02 '", "1"},
    });
}

// "ROWNUM Pseudocolumn": ROWNUM numbers the rows a statement's conditions
// let through, so UPDATE and DELETE with "ROWNUM <= n" change n of them and
// "ROWNUM = 2" (greater than 1) none.
TEST_F(ProductDialectTest, UpdateAndDeleteWithRownumChangeThatManyRows) {
    const std::string titles = "select count(*) from norva_fin.titulo_receber where numero_titulo = ";
    const std::string ofCompany1 = "select count(*) from norva_fin.titulo_receber where codigo_empresa = 1";
    ASSERT_GE(std::stoi(valueOf(ofCompany1)), 3);
    execute("update norva_fin.titulo_receber set numero_titulo = 'UM' where rownum = 1");
    EXPECT_EQ(valueOf(titles + "'UM'"), "1");
    execute("update norva_fin.titulo_receber t set t.numero_titulo = 'DOIS' where t.codigo_empresa = 1 and rownum <= 2");
    EXPECT_EQ(valueOf(titles + "'DOIS' and codigo_empresa = 1"), "2");
    execute("update norva_fin.titulo_receber set numero_titulo = 'NENHUM' where rownum = 2");
    EXPECT_EQ(valueOf(titles + "'NENHUM'"), "0");

    const std::string receipts = "select count(*) from norva_fin.recebimento_titulo";
    const int before = std::stoi(valueOf(receipts));
    ASSERT_GE(before, 3);
    execute("delete from norva_fin.recebimento_titulo r where 3 >= rownum");
    EXPECT_EQ(std::stoi(valueOf(receipts)), before - 3);
    execute("delete norva_fin.recebimento_titulo where rownum < 1");
    EXPECT_EQ(std::stoi(valueOf(receipts)), before - 3);

    // ROWNUM anywhere else in the condition, or as a value to write, is
    // refused by name, not run.
    EXPECT_NE(errorOf("update norva_fin.titulo_receber set numero_titulo = rownum").find("ROWNUM no SET"),
              std::string::npos);
    EXPECT_NE(errorOf("update norva_fin.titulo_receber set numero_titulo = 'X' where rownum + 0 = 1").find("ROWNUM"),
              std::string::npos);
    EXPECT_NE(errorOf("delete from norva_fin.recebimento_titulo where rownum = 1 or valor_recebido > 0").find("ROWNUM"),
              std::string::npos);
}

// Statements Oracle refuses are refused here too, with Oracle's error:
// "COALESCE" (all arguments of one data type group, ORA-00932), "CASE
// Expressions" (in a simple CASE the comparison values are of the operand's
// type, ORA-00932), "SELECT" / order_by_clause (with DISTINCT the sort keys
// are selected expressions, ORA-01791), "Column Aliases" / select_list
// (an alias names the column heading and serves ORDER BY, not WHERE: ORA-00904).
TEST_F(ProductDialectTest, StatementsOracleRefusesAreRefused) {
    struct Refused {
        const char *sql;
        const char *error;
    } cases[] = {
        {"select coalesce(valor, 'nada') from norva_fin.titulo_receber", "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
        {"select coalesce(null, 'a', 1) from dual", "ORA-00932: inconsistent datatypes: expected CHAR got NUMBER"},
        {"select nullif(1, '1') from dual", "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
        {"select case valor when '10' then 1 end from norva_fin.titulo_receber",
         "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
        {"select case data_emissao when 1 then 'x' end from norva_fin.titulo_receber",
         "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"select distinct codigo_empresa from norva_fin.titulo_receber order by valor", "ORA-01791: not a SELECTed expression"},
        {"select distinct t.codigo_empresa from norva_fin.titulo_receber t order by t.valor desc",
         "ORA-01791: not a SELECTed expression"},
        {"select valor * 2 dobro from norva_fin.titulo_receber where dobro > 20", "ORA-00904: \"DOBRO\": invalid identifier"},
        {"select valor * 2 dobro from norva_fin.titulo_receber where (1 = 1 and nvl(dobro, 0) > 20)",
         "ORA-00904: \"DOBRO\": invalid identifier"},
        {"select valor * 2 dobro, count(*) from norva_fin.titulo_receber group by dobro",
         "ORA-00904: \"DOBRO\": invalid identifier"},
        {"select codigo_empresa e, count(*) n from norva_fin.titulo_receber group by codigo_empresa having n > 1",
         "ORA-00904: \"N\": invalid identifier"},
        // "SELECT" / order_by_clause: a position names an expression of the select list.
        {"select codigo_empresa from norva_fin.titulo_receber order by 5",
         "ORA-01785: ORDER BY item must be the number of a SELECT-list expression"},
    };
    for (const Refused &c : cases) EXPECT_EQ(errorOf(c.sql), c.error) << c.sql;
    // "Datetime/Interval Arithmetic": a timestamp less a timestamp or a date
    // is an INTERVAL DAY TO SECOND, which the engine has not: refused by
    // name rather than answered as a number of days.
    for (const char *sql : {"select timestamp '2026-03-31 10:00:00' - timestamp '2026-03-30 08:30:00' from dual",
                            "select date '2026-03-31' - timestamp '2026-03-30 08:30:00' from dual"})
        EXPECT_NE(errorOf(sql).find("TIMESTAMP (o Oracle dá um INTERVAL) não suportada"), std::string::npos) << errorOf(sql);
    // Their kin that Oracle answers.
    expectValues({
        {"select coalesce(null, 2, 3) from dual", "2"},
        {"select nvl(null, '7') + 1 from dual", "8"},
        {"select case 2 when 1 then 'um' when 2 then 'dois' end from dual", "dois"},
        {"select case when valor > 0 then 'sim' else 'não' end" " from norva_fin.titulo_receber" + where(), "sim"},
        // An alias that is also a column of the table: WHERE sees the column.
        {"select min(valor) from (select 0 valor from norva_fin.titulo_receber where valor > 0)", "0"},
        // A column of a subquery of FROM is a column to the WHERE around it.
        {"select max(dobro) from (select 10 * 2 dobro from dual) where dobro > 5", "20"},
        {"select dummy d from dual where dummy = 'X'", "X"},
        {"select 'a' dummy from dual where dummy = 'X'", "a"},
        {"select min(c) from (select distinct codigo_empresa c from norva_fin.titulo_receber order by c desc)", "1"},
        {"select min(c) from (select distinct codigo_empresa c from norva_fin.titulo_receber order by codigo_empresa)", "1"},
        {"select min(e) from (select distinct codigo_empresa e, valor from norva_fin.titulo_receber order by 2, valor)", "1"},
        {"select min(e) from (select codigo_empresa e, count(*) n from norva_fin.titulo_receber group by codigo_empresa "
         "having count(*) > 0)",
         "1"},
    });
}

// "LN": the natural logarithm of n, n greater than 0 (Oracle's ORA-01428
// otherwise).
TEST_F(ProductDialectTest, NaturalLogarithm) {
    expectValues({{"select ln(1) from dual", "0"},
                  {"select round(ln(10), 4) from dual", "2.3026"},
                  {"select ln(null) from dual", "<null>"},
                  {"select round(ln('100'), 3) from dual", "4.605"}});
    EXPECT_EQ(errorOf("select ln(0) from dual"), "ORA-01428: argument '0' is out of range");
    EXPECT_EQ(errorOf("select ln(-1) from dual"), "ORA-01428: argument '-1' is out of range");
    EXPECT_EQ(errorOf("select ln(1, 2) from dual"), "ORA-00909: invalid number of arguments");
    EXPECT_EQ(errorOf("select ln(date '2026-01-01') from dual"),
              "ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
}

}  // namespace
