// The same demo database reached through the embedded driver and through
// ODBC (the SQLite ODBC driver with the server extension loaded) gives the
// same rows, types and errors for the consultation's statements and the
// session statements.

#include <gtest/gtest.h>

#include <chrono>

#include "consultation/consultation_statements.h"
#include "consultation/consultation_tabs.h"
#include "demo_fixture.h"
#include "odbc_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/embedded/embedded_odbc_driver.h"
#include "platform/db/odbc/odbc_driver.h"
#include "platform/db/query.h"
#include "server/demo_database.h"

using namespace conferencia;

namespace {

// The calendar fields convert explicitly only: month and day go through unsigned before int.
db::DateTime demoToday() {
    const std::chrono::year_month_day ymd{server::localToday()};
    return db::toDateTime(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
}

// One demo database, one connection of each driver on it.
class OdbcParity : public ::testing::Test {
protected:
    // The ODBC driver is registered before the Database that asks for it by name. Both connections
    // open the same copied file, so any difference in rows comes from the driver and not from the
    // data.
    static void SetUpTestSuite() {
        const auto &f = conferencia::testing::demoFixture();
        db::registerOdbcDriver();
        file_ = conferencia::testing::copyOfDemoDatabase("parity.db");
        embedded_ = new db::Database("PARITY_EMBEDDED");
        embedded_->setParams(db::ConnectionParams(
            {"SERVER NAME=" + file_, "USER NAME=demo", "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
        odbc_ = new db::Database("PARITY_ODBC", db::odbc::kDriverName);
        odbc_->setParams(db::ConnectionParams(
            {std::string(db::odbc::kConnectionParam) + "=" + conferencia::testing::sqliteOdbcConnection(file_, true)}));
    }
    static void TearDownTestSuite() {
        delete embedded_;
        delete odbc_;
    }

    // Integer and float cells share the prefix "number", so a value held as an integer on one side
    // and as a float on the other is compared by its written digits. The other kinds keep their
    // own prefix: a text "7" and a number 7 still differ.
    static std::string describe(const db::RowSet &rows, size_t r, size_t c) {
        const db::Cell &cell = rows.cell(r, c);
        switch (cell.kind) {
            case db::Cell::Null: return "null";
            case db::Cell::Integer: return "number " + std::to_string(cell.i);
            case db::Cell::Float: return "number " + db::formatNumber(cell.d);
            case db::Cell::Text: return "text " + std::string(rows.text(cell));
            case db::Cell::DateTime: return "date " + db::formatIso(cell.d);
        }
        return "?";
    }

    // Same columns, types and values; numbers compared as the layer writes them.
    static void expectSameRows(const db::RowSet &expected, const db::RowSet &actual, const std::string &label) {
        // A failed assertion leaves only this helper, and the calling test goes on. The equal
        // sizes guard the indexing below, which reads both sets with the expected set's bounds.
        ASSERT_EQ(actual.columnCount(), expected.columnCount()) << label;
        ASSERT_EQ(actual.rowCount(), expected.rowCount()) << label;
        for (size_t c = 0; c < expected.columnCount(); ++c) {
            EXPECT_EQ(actual.columns()[c].name, expected.columns()[c].name) << label;
            EXPECT_EQ(actual.columns()[c].type, expected.columns()[c].type) << label << " " << expected.columns()[c].name;
        }
        // Caps the report at five differences for each call. The inner loop still finishes its row
        // after the fifth, but the count check keeps it silent, and the outer loop then stops.
        int reported = 0;
        for (size_t r = 0; r < expected.rowCount() && reported < 5; ++r)
            for (size_t c = 0; c < expected.columnCount(); ++c) {
                const std::string e = describe(expected, r, c), a = describe(actual, r, c);
                if (e != a && reported++ < 5)
                    ADD_FAILURE() << label << " row " << r << " " << expected.columns()[c].name << ": " << a << " instead of " << e;
            }
    }

    static inline std::string file_;
    static inline db::Database *embedded_ = nullptr;
    static inline db::Database *odbc_ = nullptr;
};

}  // namespace

TEST_F(OdbcParity, TheConsultationStatementsGiveTheSameRows) {
    consultation::SearchInputs inputs;
    inputs.codigoEmpresa = 1;
    inputs.dataFinal = demoToday();
    inputs.dataInicial = inputs.dataFinal - 30;
    inputs.dataBase = inputs.dataFinal;

    // The names match those of the suite's Database objects except for letter case, which the
    // lookup ignores.
    db::Query onEmbedded("parity_embedded"), onOdbc("parity_odbc");
    onEmbedded.setSql(consultation::kEmpresa);
    onOdbc.setSql(consultation::kEmpresa);
    onEmbedded.open();
    onOdbc.open();
    expectSameRows(onEmbedded.rows(), onOdbc.rows(), "Q_Empresa");

    for (const auto &tab : consultation::consultationTabs()) {
        consultation::prepareTabQuery(onEmbedded, tab);
        consultation::prepareTabQuery(onOdbc, tab);
        consultation::bindSearchInputs(onEmbedded, tab, inputs);
        consultation::bindSearchInputs(onOdbc, tab, inputs);
        onEmbedded.open();
        onOdbc.open();
        // Two empty results would compare as equal, so each tab must return at least one row for
        // the comparison to mean anything.
        EXPECT_GT(onEmbedded.recordCount(), 0u) << tab.queryName;
        expectSameRows(onEmbedded.rows(), onOdbc.rows(), tab.queryName);
        consultation::applyMoneyFormats(onOdbc, tab);  // every money field is there by name
    }
}

TEST_F(OdbcParity, TheSessionStatementsWorkAlike) {
    const auto &f = conferencia::testing::demoFixture();
    // The passes run one after the other on one file. Each deletes its parameter rows at the end,
    // so the counts of two hold for the second pass whether or not it can see the first one's
    // rows.
    for (db::Database *database : {embedded_, odbc_}) {
        const std::string name = database->name();
        db::Query q(name);
        // The role, enabled by the server extension on both connections.
        q.setSqlText("SET ROLE NORVA_USER IDENTIFIED BY \"" + *f.settings.value(data::Settings::kRolePassword) + "\"");
        q.execSql();
        q.setSqlText("BEGIN NORVA.SET_NLS_PARAMETERS; END;");
        q.execSql();
        q.setSqlText("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;");
        q.bindFloat("empresa", 7);
        q.execSql();
        // Reads back in a separate statement what the block before it stored: the value 7 has to
        // survive in the session between two executions.
        q.setSqlText("SELECT NORVA.PKG_NORVA.Get_Empresa EMPRESA FROM DUAL");
        q.open();
        EXPECT_EQ(q.fieldByName("empresa").asInteger(), 7) << name;

        // The host's parameter rows: written, read in order and consumed.
        q.setSqlText("insert into norva.norva_session (name, c_value, n_value) values (:name, :valor, :ordem)");
        q.bindText("name", "*BDE*USER NAME");
        q.bindText("valor", "demo");
        q.bindFloat("ordem", 2);
        q.execSql();
        EXPECT_EQ(q.rowsAffected(), 1) << name;
        // Binding again without setting the SQL reuses the insert with new values. This second row
        // gets n_value 1 and the first has 2, so *BDE*LANGUAGE comes first only if the ORDER BY
        // works; insertion order would give *BDE*USER NAME.
        q.bindText("name", "*BDE*LANGUAGE");
        q.bindText("valor", "");
        q.bindFloat("ordem", 1);
        q.execSql();
        q.setSqlText("select * from norva.norva_session where name like '*BDE*%' order by n_value");
        q.open();
        ASSERT_EQ(q.recordCount(), 2u) << name;
        EXPECT_EQ(q.fieldByName("NAME").asString(), "*BDE*LANGUAGE") << name;
        EXPECT_TRUE(q.fieldByName("C_VALUE").isNull()) << name << ": the empty text is stored as NULL";
        q.setSqlText("delete norva.norva_session where name like '*BDE*%'");
        q.execSql();
        EXPECT_EQ(q.rowsAffected(), 2) << name;
    }
}

TEST_F(OdbcParity, ErrorsAreTheSameAndAFailedBlockLeavesNothing) {
    // The last case fails on purpose at its final call, after its DELETE has already run, so that
    // the count at the end of the test can tell whether the whole block was undone.
    struct Case {
        const char *statement;
        int code;
    } cases[] = {
        {"select * from norva_fin.nao_existe", 942},
        {"select nao_existe from dual", 904},
        {"select 1 / 0 from dual", 1476},
        {"SET ROLE NORVA_USER IDENTIFIED BY \"nao-e-a-senha\"", 1979},
        {"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(5); DELETE NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1; "
         "NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(1, :data); END;",
         20100},
    };
    for (const auto &c : cases) {
        // Index 0 holds the embedded driver's message and index 1 the ODBC driver's, in the order
        // of the loop below. A statement that wrongly succeeds leaves its entry empty.
        std::string messages[2];
        int i = 0;
        for (db::Database *database : {embedded_, odbc_}) {
            db::Query q(database->name());
            q.setSqlText(c.statement);
            // Only the last case has a :data parameter; the others are run with nothing bound.
            if (q.hasParam("data")) q.bindDate("data", demoToday());
            try {
                q.execSql();
                ADD_FAILURE() << database->name() << " ran " << c.statement;
            } catch (const db::DbError &e) {
                EXPECT_EQ(e.code(), c.code) << database->name() << ": " << e.what();
                messages[i] = e.message();
            }
            // Stands outside the try block so that the index moves on even when a statement did
            // not throw.
            ++i;
        }
        EXPECT_EQ(messages[1], messages[0]) << c.statement;
    }
    // Counted once, after both connections have run the failing block against the shared file.
    db::Query count("parity_odbc");
    count.setSqlText("select count(*) from norva_fis.empresa where codigo_empresa = 1");
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 1) << "the block's delete was undone";
}
