// Oracle's rules on the connection the product really opens (the embedded
// driver with its server extension, nothing set by the test): statements and
// Oracle's documented answers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using namespace conferencia;

namespace {

// Googletest builds a new fixture object for each test, so SetUp gives every test its own path and
// session. The tests rely on that: they insert fixed keys, count rows and expect a CURRVAL that is
// not yet defined. The helpers find the session by its connection name rather than through the db
// member.
class ProductConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path must be set before connect is called, since connect puts it into the SERVER
        // NAME parameter.
        path = conferencia::testing::copyOfDemoDatabase("product.db");
        db = connect("PRODUCT_CONNECTION");
    }

    // Opens a further session on the same database file under the given name. The caller owns it,
    // and it must stay alive while queries use that name. Queries look it up in small letters
    // though it is registered in capitals, so the letter case of connection names does not count.
    std::unique_ptr<db::Database> connect(const std::string &name) const {
        const auto &f = conferencia::testing::demoFixture();
        auto connection = std::make_unique<db::Database>(name);
        // The dereference requires the fixture's settings to hold a password. The user name given
        // here in small letters is what USER later returns as DEMO.
        connection->setParams(db::ConnectionParams(
            {"SERVER NAME=" + path, "USER NAME=demo", "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
        return connection;
    }

    // Gives the first field of the first row as text, so the statement should return a row. An
    // error is not caught here and fails the calling test. Each call runs the statement again: one
    // that selects NEXTVAL takes another number.
    std::string valueOf(const std::string &sql, const char *connection = "product_connection") {
        db::Query q(connection);
        q.setSqlText(sql);
        q.open();
        // Null gets its own mark, so that it can't be taken for an empty text.
        return q.field(0).isNull() ? "<null>" : q.field(0).asString();
    }

    /// Every row of a query, fields separated by "|", rows by ";".
    std::string rowsOf(const std::string &sql) {
        db::Query q("product_connection");
        q.setSqlText(sql);
        q.open();
        std::string rows;
        // A separator precedes every row but the first, so two rows of two fields read "1|a;2|b"
        // and a query without rows gives an empty string.
        for (; !q.eof(); q.next()) {
            if (!rows.empty()) rows += ';';
            for (std::size_t c = 0; c < q.fieldCount(); ++c) {
                if (c) rows += '|';
                rows += q.field(c).isNull() ? "<null>" : q.field(c).asString();
            }
        }
        return rows;
    }

    // For statements that must succeed: an error leaves this method as an exception and ends the
    // test.
    void execute(const std::string &sql) {
        db::Query q("product_connection");
        q.setSqlText(sql);
        q.execute();
    }

    // Runs any statement, a SELECT too, and gives the full message of its error or "no error".
    // Only DbError counts as an answer; other exceptions fail the test. A statement that passes
    // keeps its effects, so a write that wrongly succeeds can disturb the steps after it.
    std::string errorOf(const std::string &sql) {
        db::Query q("product_connection");
        q.setSqlText(sql);
        try {
            q.execute();
        } catch (const db::DbError &e) {
            return e.message();
        }
        return "no error";
    }

    std::string path;
    // Tests reset this to end the session. The member does not hide the namespace of the same
    // name: in db::Query the name before "::" is looked up among namespaces and types only.
    // Declared after path, it is also destroyed before it.
    std::unique_ptr<db::Database> db;
};

// Another program truncates the database file while the connection has it
// open: the next statement fails with an error naming the file, the process
// does not die (a mapped file would end it with SIGBUS).
TEST_F(ProductConnectionTest, AFileTruncatedUnderTheConnectionIsAnErrorNotASignal) {
    ASSERT_EQ(valueOf("select 1 from dual"), "1");
    ASSERT_EQ(::truncate(path.c_str(), 8192), 0);
    const std::string count = "select count(*) from norva_fin.titulo_receber";
    const std::string error = errorOf(count);
    EXPECT_NE(error, "no error");
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("danificado ou truncado"), std::string::npos) << error;
}

// The cases on dual count a single row, so "1" means the condition held and "0" that it did not.
// In the lookup case UPPER gives 'AÇÃO', while the typed word became 'AçãO' because only a to z
// were raised; ç and Ç are different letters to LIKE, so nothing is found. ROWNUM is numbered in
// an inner query because a filter on its alias n can then pick the third row.
TEST_F(ProductConnectionTest, AnswersAsOracle) {
    struct Case {
        const char *sql;
        const char *expected;
    } cases[] = {
        // LIKE compares letter case as Oracle does.
        {"select count(*) from dual where 'Abc' like 'a%'", "0"},
        {"select count(*) from dual where 'abc' like 'a%'", "1"},
        {"select count(*) from dual where 'ação' like '%ÇÃO'", "0"},
        {"select upper('ação') from dual", "AÇÃO"},
        // A lookup dialog's search: Upper(column) LIKE the word the library
        // upper-cased from a to z only; typed "ação" finds no "Ação" row.
        {"select count(*) from dual where upper('Ação') like 'AçãO%'", "0"},
        {"select count(*) from dual where upper('Ação') like 'AÇÃO%'", "1"},
        {"select initcap('são paulo') from dual", "São Paulo"},
        {"select lpad(codigo_empresa, 3, '0') from norva_fis.empresa where codigo_empresa = 1", "001"},
        {"select n from (select rownum n from norva_fin.cliente) where n = 3", "3"},
        {"with e as (select codigo_empresa c from norva_fis.empresa) select count(*) from e where c in (1, 2)", "2"},
        {"select q'[d'água]' from dual", "d'água"},
    };
    for (const Case &c : cases) EXPECT_EQ(valueOf(c.sql), c.expected) << c.sql;
}

// Two names that differ in letter case alone are stored as two rows. A plain LIKE must find just
// the one in capitals, and UPPER on the column must bring back both.
TEST_F(ProductConnectionTest, LowerCaseSessionRowNamesAreNotTheHostsRows) {
    // The host writes "*BDE*" names; a row named in small letters is another
    // row, as Oracle's case-sensitive LIKE sees it.
    db::Query w("product_connection");
    // The name is a bind variable so that the same prepared text runs twice, with only the bound
    // value changed between the runs.
    w.setSqlText("insert into norva.norva_session (name, c_value, n_value) values (:n, 'x', 1)");
    w.bindText("n", "*bde*user name");
    w.execute();
    w.bindText("n", "*BDE*USER NAME");
    w.execute();
    EXPECT_EQ(valueOf("select count(*) from norva.norva_session where name like '*BDE*%'"), "1");
    EXPECT_EQ(valueOf("select count(*) from norva.norva_session where upper(name) like '*BDE*%'"), "2");
}

// The same table is tried by its schema name, by its storage name and by its quoted storage name,
// and then the engine's own catalogue. All must look like tables that don't exist.
TEST_F(ProductConnectionTest, TheServersOwnTablesAreOutOfReach) {
    // rfind with position 0 tests only whether the message starts with the code, so the rest of
    // its wording is left open.
    for (const char *sql : {"select * from norva.credencial_servidor", "select * from norva__credencial_servidor",
                            "select * from \"NORVA__CREDENCIAL_SERVIDOR\"", "select * from sqlite_master"})
        EXPECT_EQ(errorOf(sql).rfind("ORA-00942", 0), 0u) << sql << ": " << errorOf(sql);
}

// Each part of a name is quoted separately and shown in capitals, as Oracle reads unquoted names.
TEST_F(ProductConnectionTest, ErrorsNameObjectsAsWritten) {
    EXPECT_EQ(errorOf("select norva.pkg_norva.nao_existe from dual"),
              "ORA-00904: \"NORVA\".\"PKG_NORVA\".\"NAO_EXISTE\": invalid identifier");
    // The message must show the alias E that the statement used, not the table behind it.
    EXPECT_EQ(errorOf("select e.nao_existe from norva_fis.empresa e"), "ORA-00904: \"E\".\"NAO_EXISTE\": invalid identifier");
    // With arguments the name is parsed as a function call, a different form from the one above,
    // yet the answer must be the same.
    EXPECT_EQ(errorOf("select norva.pkg_norva.nao_existe(1) from dual"),
              "ORA-00904: \"NORVA\".\"PKG_NORVA\".\"NAO_EXISTE\": invalid identifier");
}

// A column without an alias is headed by its expression's text in capitals. That includes text
// inside quotes and its accented letters: 'ação' is headed 'AÇÃO', though the value itself is not
// changed by this.
TEST_F(ProductConnectionTest, ExpressionsAreHeadedAsOracleHeadsThem) {
    db::Query q("product_connection");
    q.setSqlText("select NORVA.PKG_NORVA.Get_Empresa, count(*), upper('ação') from dual");
    q.open();
    EXPECT_EQ(q.field(0).fieldName(), "NORVA.PKG_NORVA.GET_EMPRESA");
    EXPECT_EQ(q.field(1).fieldName(), "COUNT(*)");
    EXPECT_EQ(q.field(2).fieldName(), "UPPER('AÇÃO')");
}

TEST_F(ProductConnectionTest, UserAndUidAreTheSessionsUser) {
    // Oracle: USER is the session's user name, UID a number identifying it;
    // neither takes parentheses.
    EXPECT_EQ(valueOf("select user from dual"), "DEMO");
    EXPECT_EQ(valueOf("select count(*) from dual where user = 'DEMO' and uid > 0"), "1");
    // USER must work inside larger expressions too: DEMO has four letters, and LOWER gives demo,
    // hence "4-demo".
    EXPECT_EQ(valueOf("select length(user) || '-' || lower(user) from dual"), "4-demo");
    // Another session of the same user has the same UID.
    const std::string uid = valueOf("select uid from dual");
    // The variable keeps the second session open for the query below, which finds it by its name.
    auto other = connect("PRODUCT_SECOND");
    EXPECT_EQ(valueOf("select uid from dual", "product_second"), uid);
}

// Every expectation is an offset from n, so the order of statements matters: one more NEXTVAL
// anywhere would shift all later ones. The single selects take n and n+1, the two-row select n+2
// and n+3, the VALUES insert n+4, the update n+5 and n+6, and the last insert n+7 and n+8. CURRVAL
// takes none.
TEST_F(ProductConnectionTest, SequencesGiveOneNumberPerRow) {
    // The titles' sequence starts after the highest title of the demo.
    const std::string first = valueOf("select max(sequencial_titulo_receber) + 1 from norva_fin.titulo_receber");
    const long long n = std::stoll(first);
    // Works on text, so a number times ten can be written as number(1) + "0".
    auto number = [&](long long k) { return std::to_string(n + k); };
    EXPECT_EQ(valueOf("select norva_fin.seq_titulo_receber.nextval from dual"), number(0));
    EXPECT_EQ(valueOf("select norva_fin.seq_titulo_receber.currval from dual"), number(0));
    // All references of one row, CURRVAL too, give the row's one number.
    EXPECT_EQ(rowsOf("select norva_fin.seq_titulo_receber.currval, norva_fin.seq_titulo_receber.nextval, "
                     "norva_fin.seq_titulo_receber.nextval * 10 from dual"),
              number(1) + "|" + number(1) + "|" + number(1) + "0");
    // Two rows take two numbers, one each, in the order in which the rows come out.
    EXPECT_EQ(rowsOf("select norva_fin.seq_titulo_receber.nextval, codigo_empresa from norva_fis.empresa "
                     "where codigo_empresa <= 2"),
              number(2) + "|1;" + number(3) + "|2");
    // VALUES of INSERT and SET of UPDATE.
    execute("insert into norva_fin.cliente (codigo_cliente, razao_social) "
            "values (norva_fin.seq_titulo_receber.nextval, 'Cliente ' || norva_fin.seq_titulo_receber.nextval)");
    // The row is looked up by its key, n+4, and its text must hold the same number. Had the two
    // references in VALUES each taken a number, the text would differ from the key.
    EXPECT_EQ(valueOf("select razao_social from norva_fin.cliente where codigo_cliente = " + number(4)),
              "Cliente " + number(4));
    // Here CURRVAL must follow the NEXTVAL of its own row, not stay at the value from before the
    // statement: both columns of one customer get the same number, and the next customer gets the
    // next.
    execute("update norva_fin.cliente set id_entidade = norva_fin.seq_titulo_receber.nextval, "
            "cnpj_cpf = norva_fin.seq_titulo_receber.currval where codigo_cliente in (1, 2)");
    // Sorting by the number keeps the check independent of which of the two customers was updated
    // first.
    EXPECT_EQ(rowsOf("select id_entidade, cnpj_cpf from norva_fin.cliente where codigo_cliente in (1, 2) order by 1"),
              number(5) + "|" + number(5) + ";" + number(6) + "|" + number(6));
    execute("insert into norva_fin.cliente (codigo_cliente, razao_social) "
            "select norva_fin.seq_titulo_receber.nextval, 'Cópia' from norva_fis.empresa where codigo_empresa <= 2");
    EXPECT_EQ(rowsOf("select codigo_cliente from norva_fin.cliente where razao_social = 'Cópia' order by 1"),
              number(7) + ";" + number(8));
}

// The sequence's position belongs to the database file and CURRVAL to the session. All checks
// count from n, the first number taken here, and any number lost or given twice shows up in the
// next offset.
TEST_F(ProductConnectionTest, SequencesAreNotTransactionalAndOutliveTheSession) {
    const long long n = std::stoll(valueOf("select norva_fin.seq_titulo_pagar.nextval from dual"));
    // A rollback does not give the number back.
    db->startTransaction();
    EXPECT_EQ(valueOf("select norva_fin.seq_titulo_pagar.nextval from dual"), std::to_string(n + 1));
    db->rollback();
    // The number taken inside the transaction, n+1, stays used after the rollback, so this one is
    // n+2.
    EXPECT_EQ(valueOf("select norva_fin.seq_titulo_pagar.nextval from dual"), std::to_string(n + 2));
    // A block that fails keeps its numbers taken too.
    EXPECT_NE(errorOf("begin insert into norva_fin.cliente (codigo_cliente) values (norva_fin.seq_titulo_pagar.nextval); "
                      "insert into norva_fin.cliente (codigo_cliente) values (1); end;"),
              "no error");
    // The failed block took n+3 in its first insert before the second one failed, so the next
    // number is n+4.
    EXPECT_EQ(valueOf("select norva_fin.seq_titulo_pagar.nextval from dual"), std::to_string(n + 4));
    // Two sessions never get the same number; a new session goes on where
    // the file stands and has no CURRVAL yet.
    auto other = connect("PRODUCT_SECOND");
    EXPECT_EQ(valueOf("select norva_fin.seq_titulo_pagar.nextval from dual", "product_second"), std::to_string(n + 5));
    EXPECT_EQ(valueOf("select norva_fin.seq_titulo_pagar.nextval from dual"), std::to_string(n + 6));
    // The first session has since moved on to n+6, but CURRVAL in the second still gives n+5, the
    // number it took itself.
    EXPECT_EQ(valueOf("select norva_fin.seq_titulo_pagar.currval from dual", "product_second"), std::to_string(n + 5));
    other.reset();
    // The old session must end before the new one is made. With the assignment alone, connect
    // would run first, and two connections of the same name would exist for a moment.
    db.reset();
    db = connect("PRODUCT_CONNECTION");
    EXPECT_EQ(errorOf("select norva_fin.seq_titulo_pagar.currval from dual"),
              "ORA-08002: sequence SEQ_TITULO_PAGAR.CURRVAL is not yet defined in this session");
    // The refused CURRVAL took no number, and closing both sessions lost none: after n+6 comes
    // n+7.
    EXPECT_EQ(valueOf("select norva_fin.seq_titulo_pagar.nextval from dual"), std::to_string(n + 7));
}

// The CURRVAL case needs a session that has not yet used this sequence, so it comes first. The
// unqualified name is not found because the session's user is DEMO and the sequence belongs to
// NORVA_FIN. The ORA-02287 cases put a reference in a condition, a subquery, DISTINCT, ORDER BY, a
// set operation and a DELETE.
TEST_F(ProductConnectionTest, SequenceErrorsAsOracleGivesThem) {
    struct Case {
        const char *sql;
        const char *error;
    } cases[] = {
        {"select norva_fin.seq_titulo_receber.currval from dual",
         "ORA-08002: sequence SEQ_TITULO_RECEBER.CURRVAL is not yet defined in this session"},
        {"select norva_fin.nao_existe.nextval from dual", "ORA-02289: sequence does not exist: NORVA_FIN.NAO_EXISTE"},
        {"select seq_titulo_receber.nextval from dual", "ORA-02289: sequence does not exist: SEQ_TITULO_RECEBER"},
        // Where Oracle takes no sequence number.
        {"select 1 from dual where norva_fin.seq_titulo_receber.nextval > 0", "ORA-02287: sequence number not allowed here"},
        {"select (select norva_fin.seq_titulo_receber.nextval from dual) from dual",
         "ORA-02287: sequence number not allowed here"},
        {"select distinct norva_fin.seq_titulo_receber.nextval from dual", "ORA-02287: sequence number not allowed here"},
        {"select norva_fin.seq_titulo_receber.nextval from dual order by 1", "ORA-02287: sequence number not allowed here"},
        {"select norva_fin.seq_titulo_receber.nextval from dual union all select 1 from dual",
         "ORA-02287: sequence number not allowed here"},
        {"delete norva_fin.cliente where codigo_cliente = norva_fin.seq_titulo_receber.nextval",
         "ORA-02287: sequence number not allowed here"},
    };
    for (const Case &c : cases) EXPECT_EQ(errorOf(c.sql), c.error) << c.sql;
    // Refused by name: a reference evaluated for some rows only.
    EXPECT_NE(errorOf("select nvl(null, norva_fin.seq_titulo_receber.nextval) from dual").find("NEXTVAL e CURRVAL dentro de"),
              std::string::npos);
}

TEST_F(ProductConnectionTest, EngineMessagesNameObjectsAsWritten) {
    struct Case {
        const char *sql;
        const char *error;
    } cases[] = {
        // Oracle's parser answers first: the FROM it expected after the select list.
        {"select * norva_fin.titulo_receber", "ORA-00923: FROM keyword not found where expected"},
        {"insert into norva_fis.empresa values (99)", "ORA-00947: not enough values"},
        {"insert into norva_fin.cliente (codigo_cliente) values (99, 'x')", "ORA-00913: too many values"},
        {"insert into norva_fin.cliente (codigo_cliente, uf) values (99)", "ORA-00947: not enough values"},
        {"insert into norva_fin.cliente (nao_existe) values (99)", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        {"select 1 from dual where 1 in (select codigo_cliente, uf from norva_fin.cliente)", "ORA-00913: too many values"},
        {"insert into norva_mat.v_devolucao_financeira_default values ('X', 'Y')",
         "ORA-01732: data manipulation operation not legal on this view"},
    };
    for (const Case &c : cases) {
        const std::string error = errorOf(c.sql);
        EXPECT_EQ(error, c.error) << c.sql;
        EXPECT_EQ(error.find("__"), std::string::npos) << c.sql;
    }
}

// No customer has a code below zero, so the marked condition matches none and each title keeps its
// row with a null name. The limit then leaves three. Applied as an ordinary filter after the join,
// the same condition would remove every row and give 0.
TEST_F(ProductConnectionTest, OuterJoinMarksBesideRownum) {
    // Oracle numbers the joined rows: the limit counts rows of the join, and
    // a title whose customer the join condition leaves out keeps its row.
    EXPECT_EQ(valueOf("select count(*) from (select t.numero_titulo, c.razao_social from norva_fin.titulo_receber t, "
                      "norva_fin.cliente c where t.codigo_cliente = c.codigo_cliente(+) and c.codigo_cliente(+) < 0 "
                      "and rownum <= 3 and t.codigo_empresa = 1) where razao_social is null"),
              "3");
    // Here the limit stands before the join condition. It must still apply to the joined rows, and
    // since ROWNUM starts at 1, "less than 6" leaves five.
    EXPECT_EQ(valueOf("select count(*) from (select t.numero_titulo from norva_fin.titulo_receber t, norva_fin.cliente c "
                      "where rownum < 6 and t.codigo_cliente = c.codigo_cliente(+))"),
              "5");
}

// The addition shows that both names can live in one query: "x" is 1 and X is 2, so "x" + "X" * 10
// gives 21. The rule is tried on subqueries, WITH names and their column lists, ORDER BY aliases,
// table aliases and the target of an UPDATE. A quoted "uf" is not the column UF, and the message
// shows it in small letters.
TEST_F(ProductConnectionTest, QuotedNamesKeepTheirLetterCase) {
    // Oracle: an unquoted name is read in capitals, a quoted one as written;
    // "x" and X are two names, "X" and X one.
    struct Case {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"select x from (select 1 \"x\" from dual)", "ORA-00904: \"X\": invalid identifier"},
        {"select \"x\" from (select 1 \"x\" from dual)", "1"},
        {"select \"X\" from (select 1 x from dual)", "1"},
        {"select \"x\" + \"X\" * 10 from (select 1 \"x\", 2 x from dual)", "21"},
        {"with w as (select 1 \"a\" from dual) select a from w", "ORA-00904: \"A\": invalid identifier"},
        {"with w as (select 1 \"a\" from dual) select w.\"a\" from w", "1"},
        {"with w (\"a\") as (select 1 from dual) select \"a\" from w", "1"},
        {"select 1 \"v\" from dual order by v", "ORA-00904: \"V\": invalid identifier"},
        {"select 1 \"v\" from dual order by \"v\"", "1"},
        {"select count(*) from norva_fis.empresa \"e\" where e.codigo_empresa = 1",
         "ORA-00904: \"E\".\"CODIGO_EMPRESA\": invalid identifier"},
        {"select count(*) from norva_fis.empresa \"e\" where \"e\".codigo_empresa = 1", "1"},
        {"update norva_fis.empresa set \"uf\" = 'SP' where codigo_empresa = 1", "ORA-00904: \"uf\": invalid identifier"},
    };
    for (const Case &c : cases) {
        const std::string error = errorOf(c.sql);
        // A statement that passes runs a second time to fetch its value. This does no harm to the
        // SELECTs, and the one UPDATE in the list is expected to fail.
        EXPECT_EQ(error == "no error" ? valueOf(c.sql) : error, c.expected) << c.sql;
    }
    // The heading keeps the letters as written.
    db::Query q("product_connection");
    // Unlike an unaliased expression, which is headed in capitals, a quoted alias must reach the
    // field name unchanged.
    q.setSqlText("select 1 \"Total Geral\", 2 \"x\" from dual");
    q.open();
    EXPECT_EQ(q.field(0).fieldName(), "Total Geral");
    EXPECT_EQ(q.field(1).fieldName(), "x");
}

// The refused statements must store nothing: several try to insert title 5001, and the insert
// after the loop uses that key again and expects to read back exactly one row. The ORA-01427 case
// differs from the update that passes later in its subquery alone, which is not tied to the
// updated row and so returns every company.
TEST_F(ProductConnectionTest, WritesFromQueriesObeyTheColumns) {
    // INSERT ... SELECT, INSERT without a column list and SET (a, b) =
    // (subquery) check each value against its column as VALUES does.
    struct Case {
        const char *sql;
        const char *error;
    } cases[] = {
        {"insert into norva_fis.empresa (codigo_empresa, uf) select 91, 'SPX' from dual",
         "ORA-12899: value too large for column \"NORVA_FIS\".\"EMPRESA\".\"UF\" (actual: 3, maximum: 2)"},
        {"insert into norva_fin.especie_cobranca select 'x', 'y' from dual", "ORA-01722: invalid number"},
        {"insert into norva_fin.especie_cobranca values ('x', 'y')", "ORA-01722: invalid number"},
        {"insert into norva_fin.especie_cobranca values (92, rpad('x', 61, 'y'))",
         "ORA-12899: value too large for column \"NORVA_FIN\".\"ESPECIE_COBRANCA\".\"DESCRICAO\" (actual: 61, maximum: 60)"},
        {"insert into norva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, valor) "
         "select 5001, 1, 1e13 from dual",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"insert into norva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa) select 5001, null from dual",
         "ORA-01400: cannot insert NULL into (\"NORVA_FIN\".\"TITULO_RECEBER\".\"CODIGO_EMPRESA\")"},
        {"update norva_fin.titulo_receber set codigo_empresa = null where sequencial_titulo_receber > 0",
         "ORA-01407: cannot update (\"NORVA_FIN\".\"TITULO_RECEBER\".\"CODIGO_EMPRESA\") to NULL"},
        {"update norva_fin.titulo_receber t set t.codigo_empresa = null",
         "ORA-01407: cannot update (\"NORVA_FIN\".\"TITULO_RECEBER\".\"CODIGO_EMPRESA\") to NULL"},
        {"update norva_fin.titulo_receber set (codigo_empresa) = (select null from dual)",
         "ORA-01407: cannot update (\"NORVA_FIN\".\"TITULO_RECEBER\".\"CODIGO_EMPRESA\") to NULL"},
        {"insert into norva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, data_emissao) "
         "select 5001, 1, '31-FEB-24' from dual",
         "ORA-01839: date not valid for month specified"},
        {"insert into norva_fin.especie_cobranca select 93 from dual", "ORA-00947: not enough values"},
        {"update norva_fis.empresa e set (uf, cidade) = (select 'RJX', 'Rio' from dual) where codigo_empresa = 1",
         "ORA-12899: value too large for column \"NORVA_FIS\".\"EMPRESA\".\"UF\" (actual: 3, maximum: 2)"},
        {"update norva_fis.empresa e set (uf, codigo_indice) = (select uf, 'x' from dual) where codigo_empresa = 1",
         "ORA-01722: invalid number"},
        {"update norva_fis.empresa e set (uf, codigo_indice) = (select uf, codigo_empresa from norva_fis.empresa) "
         "where codigo_empresa = 1",
         "ORA-01427: single-row subquery returns more than one row"},
    };
    for (const Case &c : cases) EXPECT_EQ(errorOf(c.sql), c.error) << c.sql;

    // What passes is converted as the column declares it (the date in the
    // session's format, DD-MON-RR before SET_NLS_PARAMETERS).
    execute("insert into norva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, valor, data_emissao) "
            "select 5001, '1', 1.005, '05-MAR-24' from dual");
    // All four columns were converted on the way in: the text '1' became a number, 1.005 was
    // rounded to two decimals as 1.01, and the date text was read with the year 24 as 2024.
    EXPECT_EQ(rowsOf("select codigo_empresa, valor, to_char(data_emissao, 'yyyy-mm-dd') from norva_fin.titulo_receber "
                     "where sequencial_titulo_receber = 5001"),
              "1|1.01|2024-03-05");
    execute("insert into norva_fin.especie_cobranca values (94, 'Boleto')");
    // The subquery is tied to the updated row through e, so it gives one row. For company 2 the
    // second value is 2 * 2 = 4. The text 'rj' fits its two bytes and stays in small letters.
    execute("update norva_fis.empresa e set (uf, codigo_indice) = "
            "(select 'rj', f.codigo_empresa * 2 from norva_fis.empresa f where f.codigo_empresa = e.codigo_empresa) "
            "where codigo_empresa = 2");
    EXPECT_EQ(rowsOf("select uf, codigo_indice from norva_fis.empresa where codigo_empresa = 2"), "rj|4");
    // Without a column list a query's width must be written out.
    EXPECT_NE(errorOf("insert into norva_fin.especie_cobranca select * from norva_fin.especie_cobranca")
                  .find("INSERT ... SELECT * sem a lista de colunas"),
              std::string::npos);
}

// SET_NLS_PARAMETERS changes the session, so everything after the call reads and writes numbers as
// text with a comma. Number literals in SQL keep the point, and so do number fields when the test
// reads them: '12,50' is stored and comes back as "12.5".
TEST_F(ProductConnectionTest, NumbersAsTextFollowTheSessionsDecimalCharacter) {
    // Before SET_NLS_PARAMETERS the American defaults: "." is the decimal.
    EXPECT_EQ(valueOf("select to_char(1234.5) from dual"), "1234.5");
    execute("BEGIN NORVA.SET_NLS_PARAMETERS; END;");
    const std::string first = valueOf("select min(sequencial_titulo_receber) from norva_fin.titulo_receber");
    // The updates and checks below share this condition, so they all work on the one title with
    // the lowest number.
    const std::string where = " where sequencial_titulo_receber = " + first;
    execute("update norva_fin.titulo_receber set valor = '12,50'" + where);
    EXPECT_EQ(valueOf("select valor from norva_fin.titulo_receber" + where), "12.5");
    // With the comma as decimal character, '1.250' is neither 1.25 nor 1250 but an error, and the
    // stored value stays as it was.
    EXPECT_EQ(errorOf("update norva_fin.titulo_receber set valor = '1.250'" + where), "ORA-01722: invalid number");
    // SET (a, b) = (subquery) and INSERT ... SELECT read text the same way;
    // a number written into VARCHAR2 is the text TO_CHAR gives.
    execute("update norva_fin.titulo_receber set (valor, codigo_empenho) = (select '0,5', 1.25 from dual)" + where);
    // The same row shows both directions: the text '0,5' became the number 0.5, and the number
    // 1.25 became the text "1,25" in a character column.
    EXPECT_EQ(rowsOf("select valor, codigo_empenho from norva_fin.titulo_receber" + where), "0.5|1,25");
    EXPECT_EQ(errorOf("insert into norva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, valor) "
                      "select 5001, 1, '2.5' from dual"),
              "ORA-01722: invalid number");
    // The value is still the 0.5 of the update above. TO_CHAR leaves out the zero before the
    // decimal character, so the text to compare with is ',5'.
    EXPECT_EQ(valueOf("select count(*) from norva_fin.titulo_receber" + where + " and to_char(valor) = ',5'"), "1");
    // Joining a number to text converts it as TO_CHAR does. The last column goes to text and back,
    // '2,5' and then 2.5, and being a number again it is shown with a point.
    EXPECT_EQ(rowsOf("select to_char(1234.5), 'R$ ' || 1234.5, to_char(0.5), to_number(to_char(2.5)) from dual"),
              "1234,5|R$ 1234,5|,5|2.5");
}

// The accepted cases mark the limits of the rule. A grouped column may appear inside an expression
// and with or without its alias, and a grouped expression counts as a whole. SYSDATE and USER are
// not columns. COUNT(*) with OVER is a window function and groups nothing, so other columns may
// stand beside it.
TEST_F(ProductConnectionTest, UngroupedColumnsAreRefusedAsOracleRefusesThem) {
    // Oracle: a column of the select list is grouped or inside an aggregate.
    struct Case {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"select codigo_empresa, razao_social, count(*) from norva_fis.empresa group by codigo_empresa",
         "ORA-00979: not a GROUP BY expression"},
        {"select upper(razao_social), count(*) from norva_fis.empresa group by codigo_empresa",
         "ORA-00979: not a GROUP BY expression"},
        {"select codigo_empresa, count(*) from norva_fis.empresa", "ORA-00937: not a single-group group function"},
        {"select codigo_empresa from norva_fis.empresa group by codigo_empresa having count(*) > 0 and uf = 'SP'",
         "ORA-00979: not a GROUP BY expression"},
        {"select codigo_empresa from norva_fis.empresa group by codigo_empresa having max(uf) = 'SP' or codigo_empresa = 1",
         "<rows>"},
        {"select e.codigo_empresa + 1, count(*) from norva_fis.empresa e group by codigo_empresa", "<rows>"},
        {"select nvl(uf, '-') || '!', count(*) from norva_fis.empresa group by nvl(uf, '-')", "<rows>"},
        {"select count(*), max(codigo_empresa), sysdate, user from norva_fis.empresa", "<rows>"},
        {"select codigo_empresa, sum(count(*)) over () from norva_fis.empresa group by codigo_empresa", "<rows>"},
        {"select codigo_empresa, count(*) over () from norva_fis.empresa", "<rows>"},
        // An alias is one name.
        {"select count(*) from norva_fis.empresa norva_fin.cliente", "ORA-00933: SQL command not properly ended"},
    };
    for (const Case &c : cases) {
        const std::string error = errorOf(c.sql);
        // "<rows>" says only that the statement was accepted; what it returned is not checked.
        EXPECT_EQ(error == "no error" ? std::string("<rows>") : error, c.expected) << c.sql;
    }
}

// The demo has five companies, so an unrestricted subquery fails where one value is needed but is
// allowed after IN, in EXISTS and in FROM. No row at all is no error: the subquery is then null,
// and NVL turns it into 'none'. In the EXISTS case every company matches at least itself, hence 5.
TEST_F(ProductConnectionTest, ScalarSubqueriesGiveOneRowOrFail) {
    struct Case {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"select (select codigo_empresa from norva_fis.empresa) from dual",
         "ORA-01427: single-row subquery returns more than one row"},
        {"select count(*) from norva_fis.empresa where codigo_empresa = (select codigo_empresa from norva_fis.empresa)",
         "ORA-01427: single-row subquery returns more than one row"},
        {"select (select codigo_empresa from norva_fis.empresa where codigo_empresa = 2) from dual", "2"},
        {"select nvl((select uf from norva_fis.empresa where codigo_empresa = -1), 'none') from dual", "none"},
        {"select (select count(*) from norva_fis.empresa) from dual", "5"},
        {"select count(*) from norva_fis.empresa where codigo_empresa in (select codigo_empresa from norva_fis.empresa)", "5"},
        {"select count(*) from norva_fis.empresa e where exists (select 1 from norva_fis.empresa f "
         "where f.codigo_empresa >= e.codigo_empresa)", "5"},
        {"select count(*) from (select codigo_empresa from norva_fis.empresa)", "5"},
    };
    for (const Case &c : cases) {
        const std::string error = errorOf(c.sql);
        // The error is taken first, and only a statement that passed is run again for its value,
        // so one table can hold both kinds of answer.
        EXPECT_EQ(error == "no error" ? valueOf(c.sql) : error, c.expected) << c.sql;
    }
}

}  // namespace
