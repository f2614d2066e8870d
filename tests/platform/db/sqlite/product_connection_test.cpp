// Oracle's rules on the connection the product really opens (the embedded
// driver with its server extension, nothing set by the test): statements and
// Oracle's documented answers.

#include <gtest/gtest.h>

#include <string>

#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using namespace conferencia;

namespace {

class ProductConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto &f = conferencia::testing::demoFixture();
        db = std::make_unique<db::Database>("PRODUCT_CONNECTION");
        db->setParams(db::ConnectionParams({"SERVER NAME=" + conferencia::testing::copyOfDemoDatabase("product.db"),
                                            "USER NAME=demo", "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
    }

    std::string valueOf(const std::string &sql) {
        db::Query q("product_connection");
        q.setSqlText(sql);
        q.open();
        return q.field(0).isNull() ? "<null>" : q.field(0).asString();
    }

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

    std::unique_ptr<db::Database> db;
};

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

TEST_F(ProductConnectionTest, LowerCaseSessionRowNamesAreNotTheHostsRows) {
    // The host writes "*BDE*" names; a row named in small letters is another
    // row, as Oracle's case-sensitive LIKE sees it.
    db::Query w("product_connection");
    w.setSqlText("insert into norva.norva_session (name, c_value, n_value) values (:n, 'x', 1)");
    w.bindText("n", "*bde*user name");
    w.execute();
    w.bindText("n", "*BDE*USER NAME");
    w.execute();
    EXPECT_EQ(valueOf("select count(*) from norva.norva_session where name like '*BDE*%'"), "1");
    EXPECT_EQ(valueOf("select count(*) from norva.norva_session where upper(name) like '*BDE*%'"), "2");
}

TEST_F(ProductConnectionTest, TheServersOwnTablesAreOutOfReach) {
    for (const char *sql : {"select * from norva.credencial_servidor", "select * from norva__credencial_servidor",
                            "select * from \"NORVA__CREDENCIAL_SERVIDOR\"", "select * from sqlite_master"})
        EXPECT_EQ(errorOf(sql).rfind("ORA-00942", 0), 0u) << sql << ": " << errorOf(sql);
}

TEST_F(ProductConnectionTest, ErrorsNameObjectsAsWritten) {
    EXPECT_EQ(errorOf("select norva.pkg_norva.nao_existe from dual"),
              "ORA-00904: \"NORVA\".\"PKG_NORVA\".\"NAO_EXISTE\": invalid identifier");
    EXPECT_EQ(errorOf("select e.nao_existe from norva_fis.empresa e"), "ORA-00904: \"E\".\"NAO_EXISTE\": invalid identifier");
    EXPECT_EQ(errorOf("select norva.pkg_norva.nao_existe(1) from dual"),
              "ORA-00904: \"NORVA\".\"PKG_NORVA\".\"NAO_EXISTE\": invalid identifier");
}

TEST_F(ProductConnectionTest, ExpressionsAreHeadedAsOracleHeadsThem) {
    db::Query q("product_connection");
    q.setSqlText("select NORVA.PKG_NORVA.Get_Empresa, count(*), upper('ação') from dual");
    q.open();
    EXPECT_EQ(q.field(0).fieldName(), "NORVA.PKG_NORVA.GET_EMPRESA");
    EXPECT_EQ(q.field(1).fieldName(), "COUNT(*)");
    EXPECT_EQ(q.field(2).fieldName(), "UPPER('AÇÃO')");
}

}  // namespace
