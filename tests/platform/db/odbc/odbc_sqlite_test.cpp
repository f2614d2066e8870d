// The ODBC driver through the real unixODBC driver manager and the SQLite
// ODBC driver: connecting by connection string, by a registered driver name
// and by a DSN; reading in blocks; a host's connection handed over and lost;
// the rules of an Oracle server checked through a stand-in DBMS name.

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "demo_fixture.h"
#include "odbc_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/embedded/embedded_odbc_driver.h"
#include "platform/db/host_handle.h"
#include "platform/db/odbc/odbc_connection.h"
#include "platform/db/query.h"
#include "server/embedded_server.h"

using namespace conferencia;
using conferencia::testing::plainSqliteFile;
using conferencia::testing::sqliteOdbcConnection;

namespace {

// Registers the SQLite ODBC driver under a name, and a DSN, in a private
// ODBCSYSINI before the driver manager first reads its files.
class PrivateOdbcIni : public ::testing::Environment {
public:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, not a
        // literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "conferencia-odbcini-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        ::setenv("ODBCSYSINI", folder_.c_str(), 1);
        ::setenv("ODBCINSTINI", "odbcinst.ini", 1);
        ::setenv("ODBCINI", (folder_ + "/odbc-user.ini").c_str(), 1);
        // The temporary stream closes at the end of the statement, so the template is complete on
        // disk before odbcinst reads it.
        std::ofstream(folder_ + "/driver.tmpl") << "[Conferencia SQLite]\nDescription=SQLite3 for the tests\nDriver="
                                                << conferencia::testing::kSqliteOdbcDriver << "\n";
        // The DSN too: the driver manager keeps what it read of its files, so
        // they must not change once it has started.
        std::ofstream(folder_ + "/odbc.ini");  // odbcinst adds to the file, never creates it
        // The DSN refers to the driver by the name registered from the other template, not by its
        // library path. Its database file does not exist yet; the test that connects through the
        // DSN puts it there.
        std::ofstream(folder_ + "/dsn.tmpl") << "[conferencia_teste]\nDriver=Conferencia SQLite\nDatabase=" << dsnDatabase() << "\n";
        // With -i -d odbcinst installs a driver, with -i -s -l a system DSN, each from the
        // template after -f. Both commands run as child processes and find the private folder
        // through the environment variables set above.
        const std::string driver = "odbcinst -i -d -f '" + folder_ + "/driver.tmpl' >/dev/null 2>&1";
        const std::string dsn = "odbcinst -i -s -l -f '" + folder_ + "/dsn.tmpl' >/dev/null 2>&1";
        // The DSN is attempted only if the driver was registered. A failure is just recorded,
        // because most tests give the driver's library path themselves and do not need the
        // registration.
        registered_ = std::system(driver.c_str()) == 0 && std::system(dsn.c_str()) == 0;
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not disturb the end of the run.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    static bool registered() { return registered_; }
    static const std::string &folder() { return folder_; }
    /// The database file of the DSN "conferencia_teste".
    static std::string dsnDatabase() { return folder_ + "/dsn.db"; }

private:
    // Static, so that the tests can reach the folder and the result without holding the
    // environment object, which googletest owns.
    static inline std::string folder_;
    static inline bool registered_ = false;
};

// The initializer runs before main, which places the environment ahead of the first test. The
// pointer exists only to make that call; googletest deletes the object.
[[maybe_unused]] auto *const odbcIni = ::testing::AddGlobalTestEnvironment(new PrivateOdbcIni);

// Three rows, each with its own edge: complete values, nulls in s and i, and nulls in n and d with
// a text far beyond VARCHAR2(3). SQLite does not enforce the declared length and stores it whole.
// The counts and sums expected by the tests below rest on these rows, so changing one changes many
// expectations.
const char *kPlainTables =
    "create table t(n NUMBER, d DATE, s VARCHAR2(3), i INTEGER);"
    "insert into t values(1.5, '2024-03-05 10:00:00', 'abc', 3);"
    "insert into t values(2, '2024-03-06 00:00:00', null, null);"
    "insert into t values(null, null, 'longer than three', 4);";

// The server's catalog, declaring the plain table's columns too, as a
// connection's catalog declares those of every table SQL can name.
class PlainTablesCatalog : public oracle::ServerCatalog {
public:
    bool isSchema(std::string_view upperName) const override { return server_.isSchema(upperName); }
    std::string physicalTable(std::string_view schema, std::string_view table) const override {
        return server_.physicalTable(schema, table);
    }
    const oracle::FunctionDef *function(std::string_view name) const override { return server_.function(name); }
    const oracle::ProcedureDef *procedure(std::string_view name) const override { return server_.procedure(name); }
    bool isSequence(std::string_view name) const override { return server_.isSequence(name); }
    oracle::ValueType columnType(std::string_view column) const override {
        if (column == "N" || column == "I") return oracle::ValueType::Number;
        if (column == "D") return oracle::ValueType::Date;
        if (column == "S") return oracle::ValueType::Text;
        return server_.columnType(column);
    }

private:
    server::EmbeddedServer server_;
};

db::odbc::OdbcOptions sqliteOptions(bool requireServerObjects) {
    db::odbc::OdbcOptions o;
    o.sqliteCatalog = std::make_shared<PlainTablesCatalog>();
    o.requireServerObjects = requireServerObjects;
    return o;
}

// Replaces only the name that selects the dialect. SQLite still runs the statements, so these
// tests show what the library sends and how it reads results, not how another server would behave.
db::odbc::OdbcOptions standIn(const char *dbmsName) {
    db::odbc::OdbcOptions o;
    o.dbmsNameOverride = dbmsName;
    return o;
}

// Lets a test write its parameters as a braced list, converted to NamedParams on return.
db::NamedParams named(std::initializer_list<std::pair<std::string, db::ParamValue>> values) { return values; }

}  // namespace

TEST(OdbcSqlite, ATextThatLooksLikeADateOrANumberStaysAText) {
    const auto file = plainSqliteFile("texts.db", kPlainTables);
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, true), sqliteOptions(true));
    db::RowSet rows;
    c->execute("select to_char(d, 'YYYY-MM-DD HH24:MI:SS') t, '2026-01-31 00:00:00' l, to_char(n) n, d + 0 e, "
               "case when n > 0 then d end k from t where i is null",
               {}, &rows);
    ASSERT_EQ(rows.rowCount(), 1u);
    const auto &cols = rows.columns();
    const char *texts[] = {"2024-03-06 00:00:00", "2026-01-31 00:00:00", "2"};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(cols[k].type, db::FieldType::Text) << "column " << k << " is a VARCHAR2";
        ASSERT_EQ(rows.cell(0, k).kind, db::Cell::Text) << "column " << k;
        EXPECT_EQ(rows.text(rows.cell(0, k)), texts[k]);
    }
    for (size_t k = 3; k < 5; ++k) {
        EXPECT_EQ(cols[k].type, db::FieldType::DateTime) << "column " << k << " is a DATE";
        ASSERT_EQ(rows.cell(0, k).kind, db::Cell::DateTime) << "column " << k;
        EXPECT_EQ(rows.cell(0, k).d, db::toDateTime(2024, 3, 6));
    }
}

TEST(OdbcSqlite, TheServerIsKnownByItsDbmsName) {
    const auto file = plainSqliteFile("dbms.db", kPlainTables);
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), sqliteOptions(false));
    EXPECT_EQ(c->dbmsName(), "SQLite");
    EXPECT_EQ(c->dialect(), db::odbc::Dialect::Sqlite);
    EXPECT_NE(c->nativeHandle(), nullptr);
}

TEST(OdbcSqlite, ResultsComeTypedAsOnTheEmbeddedConnection) {
    const auto file = plainSqliteFile("typed.db", kPlainTables);
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, true), sqliteOptions(true));
    db::RowSet rows;
    // Ordering by i gives 3, 4, null, so result rows 0, 1 and 2 are the first, third and second
    // inserted rows. The last four columns are expressions without a declared type, where the type
    // has to come from elsewhere than the table.
    const auto r = c->execute("select n, d, s, i, n * 2 dobro, (select max(d) from t) ultima, 'x' || 1 texto, '007' zeros from t order by i",
                              {}, &rows);
    ASSERT_TRUE(r.hasRows);
    ASSERT_EQ(rows.rowCount(), 3u);
    const auto &cols = rows.columns();
    EXPECT_EQ(cols[0].name, "N") << "named as the translated statement names it";
    EXPECT_EQ(cols[0].type, db::FieldType::Float);
    EXPECT_EQ(cols[1].type, db::FieldType::DateTime);
    EXPECT_EQ(cols[2].type, db::FieldType::Text);
    EXPECT_EQ(cols[3].type, db::FieldType::Float);
    EXPECT_EQ(cols[4].type, db::FieldType::Float);
    EXPECT_EQ(cols[5].type, db::FieldType::DateTime) << "an expression of dates is a date-time column";
    EXPECT_EQ(cols[6].type, db::FieldType::Text);
    EXPECT_EQ(cols[7].type, db::FieldType::Text) << "leading zeros make a text, not a number";
    // Oracle's order: nulls last.
    EXPECT_EQ(rows.cell(0, 0).kind, db::Cell::Float);
    EXPECT_EQ(rows.cell(0, 0).d, 1.5);
    EXPECT_EQ(rows.cell(0, 1).kind, db::Cell::DateTime);
    EXPECT_EQ(rows.cell(0, 1).d, db::toDateTime(2024, 3, 5, 10, 0, 0));
    // The kind belongs to the cell and the type to the column: this column is typed Float, yet its
    // whole numbers are held as integers. In the same way column n holds 1.5 as a float and 2 as
    // an integer.
    EXPECT_EQ(rows.cell(0, 3).kind, db::Cell::Integer);
    EXPECT_EQ(rows.cell(0, 3).i, 3);
    EXPECT_EQ(rows.cell(0, 4).d, 3.0);
    EXPECT_EQ(rows.cell(0, 5).d, db::toDateTime(2024, 3, 6));
    EXPECT_EQ(rows.text(rows.cell(0, 6)), "x1");
    ASSERT_EQ(rows.cell(1, 2).kind, db::Cell::Text);
    EXPECT_EQ(rows.text(rows.cell(1, 2)), "longer than three") << "a text longer than its declared size arrives whole";
    EXPECT_EQ(rows.cell(1, 1).kind, db::Cell::Null);
    EXPECT_EQ(rows.cell(2, 3).kind, db::Cell::Null);
    EXPECT_EQ(rows.cell(2, 0).kind, db::Cell::Integer);
    EXPECT_EQ(rows.cell(2, 0).i, 2);
}

TEST(OdbcSqlite, RowsArriveInOrderAcrossBlocks) {
    std::string sql = "create table big(k NUMBER, s VARCHAR2(10));";
    for (int i = 0; i < 100; ++i)
        sql += "insert into big values(" + std::to_string(i) + ", " + (i % 3 ? "'v" + std::to_string(i) + "'" : "null") + ");";
    const auto file = plainSqliteFile("blocks.db", sql);
    auto options = sqliteOptions(false);
    // A hundred rows in blocks of seven make fourteen full blocks and a last one of two rows.
    // Nulls fall on every third row, so a slot in the block changes between null and text: row 0
    // is null and row 7, in the same slot, is "v7". A length or null mark left over from the block
    // before would show.
    options.blockRows = 7;
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), options);
    db::RowSet rows;
    c->execute("select k, s from big order by k", {}, &rows);
    ASSERT_EQ(rows.rowCount(), 100u);
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(rows.cell(i, 0).i, static_cast<int64_t>(i));
        if (i % 3) EXPECT_EQ(rows.text(rows.cell(i, 1)), "v" + std::to_string(i));
        else EXPECT_EQ(rows.cell(i, 1).kind, db::Cell::Null);
    }
}

TEST(OdbcSqlite, TextsLongerThanAnyBufferAreReadWhole) {
    // The short text comes first, so the long ones arrive after a row that fits easily. The third
    // begins with a character of two bytes in UTF-8, which makes it 40,002 bytes long for 40,001
    // characters and shifts every piece read by one byte.
    const std::string longText(100000, 'y');
    const auto file = plainSqliteFile("long.db", "create table l(s VARCHAR2(5)); insert into l values('curto'), ('" +
                                                     longText + "'), ('ç' || '" + std::string(40000, 'z') + "');");
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), sqliteOptions(false));
    db::RowSet rows;
    c->execute("select s from l order by rowid", {}, &rows);
    ASSERT_EQ(rows.rowCount(), 3u);
    EXPECT_EQ(rows.text(rows.cell(0, 0)), "curto");
    EXPECT_EQ(rows.text(rows.cell(1, 0)), longText);
    EXPECT_EQ(rows.text(rows.cell(2, 0)), "ç" + std::string(40000, 'z'));
}

TEST(OdbcSqlite, ANumberColumnHoldingALongTextBecomesATextColumn) {
    // Number and date columns get short buffers; a text stored in one widens them.
    const std::string text = "not a number but a text of well over thirty-two characters";
    // SQLite keeps a text in a NUMBER column when it cannot be converted to a number, so the
    // column really holds both kinds. The number comes first and the text only in the second row.
    const auto file = plainSqliteFile("widen.db", "create table w(k INTEGER, n NUMBER); insert into w values(1, 7), (2, '" + text + "');");
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), sqliteOptions(false));
    db::RowSet rows;
    c->execute("select n from w order by k", {}, &rows);
    ASSERT_EQ(rows.rowCount(), 2u);
    EXPECT_EQ(rows.columns()[0].type, db::FieldType::Text) << "as the embedded connection types it";
    // Turning the column into Text does not convert its cells: the 7 stays an integer.
    EXPECT_EQ(rows.cell(0, 0).kind, db::Cell::Integer);
    EXPECT_EQ(rows.text(rows.cell(1, 0)), text);
}

TEST(OdbcSqlite, ParametersAreBoundByNameAtEveryPlace) {
    const auto file = plainSqliteFile("params.db", kPlainTables);
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), sqliteOptions(false));
    db::RowSet rows;
    // The name :limite stands in three places and once as :Limite, and one value serves them all
    // regardless of case. With the limit at 4, i >= 4 is true only for the row with i = 4; the
    // second branch is false because the limit is not null. So the count is 1.
    c->execute("select count(*) quantos, nvl(:Limite, 0) limite from t where i >= :limite or (:limite is null and :d < d)",
               named({{"limite", db::ParamValue::ofFloat(4)}, {"d", db::ParamValue::ofDate(db::toDateTime(2024, 3, 5, 23, 0, 0))}}),
               &rows);
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.cell(0, 0).i, 1);
    EXPECT_EQ(rows.cell(0, 1).d, 4);

    rows.clear();
    // The date loses its 23:00 and is bound as 2024-03-05 00:00, so both the row of 10:00 that day
    // and the row of the 6th are later, giving 2. With the time kept, only the row of the 6th
    // would count. The row with a null date never matches.
    c->execute("select count(*) from t where :limite is null and d > :d",
               named({{"limite", db::ParamValue::ofText("")}, {"d", db::ParamValue::ofDate(db::toDateTime(2024, 3, 5, 23, 0, 0))}}),
               &rows);
    EXPECT_EQ(rows.cell(0, 0).i, 2) << "an empty text is NULL; a date binds without its time of day";

    // A parameter named in the statement but given no value is an error, not a null.
    EXPECT_THROW(c->execute("select :faltando from t", {}, &rows), db::DbError);
}

TEST(OdbcSqlite, MissingServerObjectsAreSaidClearly) {
    const auto file = plainSqliteFile("noserver.db", kPlainTables);
    db::odbc::OdbcOptions catalogFromTheServer;  // as the registered driver reads it
    catalogFromTheServer.requireServerObjects = false;
    // The first set brings its own catalog but demands the server objects; the last does not
    // demand them but has no catalog of its own. Each must fail on a connection opened without the
    // extension, and with the same advice.
    for (const auto &options : {sqliteOptions(true), db::odbc::OdbcOptions{}, catalogFromTheServer}) {
        try {
            db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), options);
            ADD_FAILURE() << "connected without the server objects";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.category(), db::ErrorCategory::Connection);
            EXPECT_NE(e.message().find("extensão do servidor não está carregada"), std::string::npos) << e.message();
            EXPECT_NE(e.message().find("objetos do servidor"), std::string::npos) << e.message();
            EXPECT_NE(e.message().find("LoadExt="), std::string::npos) << e.message();
        }
    }
}

TEST(OdbcSqlite, TheCatalogComesFromTheLoadedServerExtension) {
    const auto file = plainSqliteFile("catalog.db", kPlainTables);
    // These options carry no catalog, so translating NVL and the package calls depends on what the
    // loaded extension provides.
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, true), db::odbc::OdbcOptions{});
    db::RowSet rows;
    // The rows with i above 0 hold n = 1.5 and null, and SUM skips the null. The row with n = 2
    // has a null i and is left out.
    c->execute("select nvl(sum(n), 0) total from t where i > :i", named({{"i", db::ParamValue::ofFloat(0)}}), &rows);
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.cell(0, 0).d, 1.5) << "Oracle's NVL translated with the server's catalog";
    c->execute("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); END;", named({{"e", db::ParamValue::ofFloat(4)}}), nullptr);
    c->execute("SELECT NORVA.PKG_NORVA.Get_Empresa EMPRESA FROM t WHERE i = 3", {}, &rows);
    ASSERT_EQ(rows.rowCount(), 1u);
    // The value may arrive as an integer or a float cell, and the number is read from the member
    // that matches the kind.
    EXPECT_EQ(rows.cell(0, 0).kind == db::Cell::Integer ? double(rows.cell(0, 0).i) : rows.cell(0, 0).d, 4.0)
        << "a server procedure and function of the catalog";
}

TEST(OdbcSqlite, ServerErrorsAreWordedAsOnTheEmbeddedConnection) {
    const auto file = plainSqliteFile("errors.db", kPlainTables);
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), sqliteOptions(false));
    try {
        c->execute("select * from nao_existe", {}, nullptr);
        // FAIL returns from the test and does not throw, so the handler below cannot catch it. An
        // exception other than DbError also leaves the test and is reported by googletest.
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), 942);
        EXPECT_EQ(e.message(), "ORA-00942: table or view does not exist");
        // Guards the access to the first entry. The message carries Oracle's wording, while the
        // driver's own text with its SQLSTATE is kept in the context for diagnosis.
        ASSERT_FALSE(e.context().empty());
        EXPECT_NE(e.context()[0].find("SQLSTATE HY000"), std::string::npos) << e.context()[0];
        EXPECT_NE(e.context()[0].find("[SQLite]no such table"), std::string::npos) << e.context()[0];
    }
}

TEST(OdbcSqlite, AConnectionStringFailureIsAConnectionError) {
    try {
        // The driver manager finds no such DSN and answers with SQLSTATE IM002 before any driver
        // is loaded. The message must be free of the bracketed prefixes that ODBC puts before its
        // texts, while what() still carries the state.
        db::odbc::OdbcConnection::open("DSN=conferencia_nao_existe", sqliteOptions(false));
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.category(), db::ErrorCategory::Connection);
        EXPECT_EQ(e.message().find('['), std::string::npos) << e.message();
        EXPECT_NE(std::string(e.what()).find("IM002"), std::string::npos) << e.what();
    }
}

TEST(OdbcSqlite, ADriverRegisteredByNameAndADsnConnect) {
    ASSERT_TRUE(PrivateOdbcIni::registered()) << "odbcinst could not register the driver and the DSN";
    const auto file = plainSqliteFile("named.db", kPlainTables);
    // The DSN has a fixed database path, so the filled file is copied there before the connection.
    // By name, in contrast, the path goes in the connection string.
    std::filesystem::copy_file(file, PrivateOdbcIni::dsnDatabase(), std::filesystem::copy_options::overwrite_existing);
    auto byName = db::odbc::OdbcConnection::open("Driver={Conferencia SQLite};Database=" + file, sqliteOptions(false));
    db::RowSet rows;
    byName->execute("select count(*) from t", {}, &rows);
    EXPECT_EQ(rows.cell(0, 0).i, 3);

    // A connection by DSN leaves memory of the driver manager's behind (a
    // leak of unixODBC's, not ours): it runs in a child that ends without
    // the leak check.
    std::fflush(nullptr);
    // The child inherits the environment variables set for the private folder, so the DSN resolves
    // there as it would here.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Every path of the child has to reach _exit, which is why all exceptions are caught: one
        // that escaped would let a second process carry on with the remaining tests. _exit also
        // skips the exit handlers. The result travels back only as this status.
        int status = 1;
        try {
            auto byDsn = db::odbc::OdbcConnection::open("DSN=conferencia_teste", sqliteOptions(false));
            db::RowSet dsnRows;
            byDsn->execute("select count(*) from t", {}, &dsnRows);
            status = dsnRows.rowCount() == 1 && dsnRows.cell(0, 0).i == 3 ? 0 : 2;
        } catch (...) {
            status = 3;
        }
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal end; a child killed by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: crashed or threw early, 2: wrong rows, 3: threw";
}

TEST(OdbcSqlite, TransactionsCommitAndRollBack) {
    const auto file = plainSqliteFile("tx.db", kPlainTables);
    // A name that is neither SQLite nor Oracle gives a connection that opens without the catalog
    // and the server objects, so a plain file is enough to test transactions.
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), standIn("PostgreSQL"));
    EXPECT_FALSE(c->inTransaction());
    c->startTransaction();
    EXPECT_TRUE(c->inTransaction());
    // The refused second start must leave the first transaction intact, since the delete and the
    // rollback that follow still belong to it.
    EXPECT_THROW(c->startTransaction(), db::DbError);
    // Two of the three rows have a value in i. The count of 3 after the rollback shows that both
    // came back.
    const auto r = c->execute("delete from t where i is not null", {}, nullptr);
    EXPECT_EQ(r.rowsAffected, 2);
    c->rollback();
    EXPECT_FALSE(c->inTransaction());
    db::RowSet rows;
    c->execute("select count(*) from t", {}, &rows);
    EXPECT_EQ(rows.cell(0, 0).i, 3);

    c->startTransaction();
    // Removes one row, so 2 after the commit, where the rollback above had returned to 3.
    c->execute("delete from t where i = 4", {}, nullptr);
    c->commit();
    rows.clear();
    c->execute("select count(*) from t", {}, &rows);
    EXPECT_EQ(rows.cell(0, 0).i, 2);
}

TEST(OdbcSqlite, AnOwnLoginEndedInATransactionLeavesNothingHalfWritten) {
    const auto file = plainSqliteFile("half.db", kPlainTables);
    {
        // This connection is destroyed at the end of the block with its transaction open, neither
        // committed nor rolled back by the caller. The second connection opens the file only
        // afterwards, so it sees just what was really written: all three rows.
        auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), standIn("PostgreSQL"));
        c->startTransaction();
        c->execute("delete from t", {}, nullptr);
    }
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), standIn("PostgreSQL"));
    db::RowSet rows;
    c->execute("select count(*) from t", {}, &rows);
    EXPECT_EQ(rows.cell(0, 0).i, 3);
}

// --- An Oracle server's rules, through a stand-in DBMS name -----------------

TEST(OdbcOracleRules, StatementsGoExactlyAsStored) {
    const auto file = plainSqliteFile("oracle.db", kPlainTables);
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), standIn("Oracle"));
    EXPECT_EQ(c->dialect(), db::odbc::Dialect::Oracle);
    try {
        // The embedded translation would turn NVL into SQLite's; Oracle gets it as written.
        c->execute("select nvl(n, 0) from t", {}, nullptr);
        FAIL() << "the statement was translated";
    } catch (const db::DbError &e) {
        // The text holds no ORA number, so the code stays 0. On the SQLite dialect a missing table
        // is instead given its Oracle number, 942.
        EXPECT_EQ(e.code(), 0);
        EXPECT_EQ(e.message(), "no such function: nvl (1)") << "the server's words, prefixes gone";
    }
}

TEST(OdbcOracleRules, ValuesTravelAsOraclesDriverTakesThem) {
    // Numbers go to Oracle as numeric structures, which the SQLite ODBC
    // driver does not take: they are checked at the binding only.
    const auto file = plainSqliteFile("oracle-binding.db", kPlainTables);
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), standIn("Oracle"));
    db::RowSet rows;
    // The name :texto is used twice, so one value has to be bound at two positions. The date and
    // the moment both carry a time, which separates the two bindings: ofDate drops its 10:00,
    // ofDateTime keeps 10:30:15. The euro sign lies outside Latin-1, so a narrow conversion would
    // lose it.
    c->execute("select :texto t, :data d, :momento m, :vazio v, :nulo z, :texto || '' outra",
               named({{"texto", db::ParamValue::ofText("Indústria Paraná €")},
                      {"data", db::ParamValue::ofDate(db::toDateTime(2024, 3, 5, 10, 0, 0))},
                      {"momento", db::ParamValue::ofDateTime(db::toDateTime(2024, 3, 5, 10, 30, 15))},
                      {"vazio", db::ParamValue::ofText("")},
                      {"nulo", db::ParamValue::null(db::FieldType::Float)}}),
               &rows);
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.text(rows.cell(0, 0)), "Indústria Paraná €") << "wide text both ways";
    // The first 19 characters run as far as the seconds; a fraction may follow and is not
    // compared.
    EXPECT_EQ(rows.text(rows.cell(0, 1)).substr(0, 19), "2024-03-05 00:00:00") << "a date is a timestamp at midnight";
    EXPECT_EQ(rows.text(rows.cell(0, 2)).substr(0, 19), "2024-03-05 10:30:15");
    EXPECT_EQ(rows.cell(0, 3).kind, db::Cell::Null);
    EXPECT_EQ(rows.cell(0, 4).kind, db::Cell::Null);
    EXPECT_EQ(rows.text(rows.cell(0, 5)), "Indústria Paraná €") << "every place of the name";
}

TEST(OdbcOtherServerRules, NumbersTravelAsExactDecimalText) {
    const auto file = plainSqliteFile("other-binding.db", kPlainTables);
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), standIn("PostgreSQL"));
    EXPECT_EQ(c->dialect(), db::odbc::Dialect::Other);
    db::RowSet rows;
    // The selected parameters have no column behind them and come back as the texts they were
    // bound as. In n = :numero SQLite applies the column's numeric affinity to the text "1.5", so
    // it equals the stored 1.5 and one row is counted.
    c->execute("select :numero n, :inteiro i, count(*) c from t where n = :numero",
               named({{"numero", db::ParamValue::ofFloat(1.5)}, {"inteiro", db::ParamValue::ofInteger(42)}}), &rows);
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.text(rows.cell(0, 0)), "1.5") << "the decimal text as bound";
    EXPECT_EQ(rows.text(rows.cell(0, 1)), "42");
    EXPECT_EQ(rows.cell(0, 2).i, 1) << "compared with the column as a number";
}

TEST(OdbcOracleRules, ColumnsAreTypedByTheirSqlType) {
    const auto file = plainSqliteFile("oracle-types.db", kPlainTables);
    auto c = db::odbc::OdbcConnection::open(sqliteOdbcConnection(file, false), standIn("Oracle"));
    db::RowSet rows;
    // The SQLite ODBC driver describes i as INTEGER, d as DATE, s as VARCHAR.
    c->execute("select i, d, s from t where i = 3", {}, &rows);
    ASSERT_EQ(rows.rowCount(), 1u);
    // A column described as INTEGER is still typed Float, as on the SQLite dialect, while its
    // whole value is held as an integer cell.
    EXPECT_EQ(rows.columns()[0].type, db::FieldType::Float);
    EXPECT_EQ(rows.cell(0, 0).kind, db::Cell::Integer);
    EXPECT_EQ(rows.columns()[1].type, db::FieldType::DateTime);
    EXPECT_EQ(rows.cell(0, 1).kind, db::Cell::DateTime);
    EXPECT_EQ(rows.columns()[2].type, db::FieldType::Text);
    EXPECT_EQ(rows.text(rows.cell(0, 2)), "abc");
}

// --- A host's connection handed over -----------------------------------------

namespace {

// Plays the host program with plain ODBC calls, outside the library under test. It owns both
// handles for its whole life, so the library may use dbc but must neither disconnect nor free it.
struct HostConnection {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    explicit HostConnection(const std::string &connectionString) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        // The version has to be set before a connection handle is allocated on the environment;
        // the driver manager refuses the allocation otherwise.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        // Without a prompt the call fails instead of opening a dialog. A failure only leaves the
        // flag false, because one test needs a handle that is allocated but not connected.
        const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR *)connectionString.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                              SQL_DRIVER_NOPROMPT);
        connected = SQL_SUCCEEDED(rc);
    }
    // Clearing the flag makes a second call harmless: a test can cut the connection early and the
    // destructor then skips SQLDisconnect. The handle itself stays allocated.
    void disconnect() {
        if (connected) SQLDisconnect(dbc);
        connected = false;
    }
    // Runs a real statement on the connection, since a handle that merely exists proves nothing.
    // The statement handle is freed before returning, whatever the result.
    bool stillWorks() const {
        SQLHSTMT s = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s))) return false;
        const bool ok = SQL_SUCCEEDED(SQLExecDirect(s, (SQLCHAR *)"select count(*) from t", SQL_NTS));
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return ok;
    }
    // ODBC requires this order: disconnect, then free the connection, then the environment it was
    // allocated on.
    ~HostConnection() {
        disconnect();
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

}  // namespace

TEST(OdbcHostHandle, TheLibraryWorksOnTheHostsConnectionAndLeavesItOpen) {
    conferencia::testing::demoFixture();
    db::registerOdbcDriver();
    const auto file = plainSqliteFile("host.db", kPlainTables);
    // The library takes this connection as it is, so the server extension has to be loaded by the
    // host's own string. Being declared before the Database, the host is destroyed after it, and
    // its handle outlives every use by the library.
    HostConnection host(sqliteOdbcConnection(file, true));
    ASSERT_TRUE(host.connected);

    db::Database database("ODBC_HOST", db::odbc::kDriverName);
    const conferencia_db_handle handle = db::makeHostHandle(CONFERENCIA_KIND_ODBC, host.dbc);
    database.attachHandle(&handle);
    EXPECT_TRUE(database.attached());
    // The same handle shows that the library works on the host's session and has not opened one of
    // its own.
    EXPECT_EQ(database.connection().nativeHandle(), host.dbc);
    db::Query q("odbc_host");
    q.setSqlText("select nvl(sum(n), 0) total from t where i > :i");
    q.bindFloat("i", 0);
    q.open();
    EXPECT_EQ(q.fieldByName("TOTAL").asFloat(), 1.5) << "translated as on the embedded connection";
    // Closed explicitly, so that the check that follows runs after the library has let go.
    database.close();
    EXPECT_TRUE(host.stillWorks()) << "letting go never closes the host's connection";
}

TEST(OdbcHostHandle, AConnectionLostMidRunIsAClearErrorEveryTime) {
    conferencia::testing::demoFixture();
    db::registerOdbcDriver();
    const auto file = plainSqliteFile("lost.db", kPlainTables);
    HostConnection host(sqliteOdbcConnection(file, true));
    ASSERT_TRUE(host.connected);
    db::Database database("ODBC_LOST", db::odbc::kDriverName);
    const conferencia_db_handle handle = db::makeHostHandle(CONFERENCIA_KIND_ODBC, host.dbc);
    database.attachHandle(&handle);
    db::Query q("odbc_lost");
    q.setSqlText("select count(*) from t");
    // One successful run first, so that the later failure can only come from the lost connection
    // and not from the statement or the setup.
    q.open();
    q.close();

    // Only the connection is ended; the handle stays valid memory for the driver manager, so the
    // library gets an ODBC error rather than a freed handle.
    host.disconnect();
    // The second attempt shows that the first failure did not leave the query or the Database in a
    // state that would give another error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            q.open();
            FAIL() << "ran on a lost connection";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.category(), db::ErrorCategory::Connection) << e.what();
            EXPECT_NE(e.message().find("conexão com o banco de dados foi perdida"), std::string::npos) << e.what();
        }
    }
}

TEST(OdbcHostHandle, AHandleThatIsNotConnectedIsRefused) {
    conferencia::testing::demoFixture();
    db::registerOdbcDriver();
    // The DSN does not exist, so connecting fails and dbc remains allocated without a session
    // behind it.
    HostConnection host("DSN=conferencia_nao_existe");
    ASSERT_FALSE(host.connected);
    db::Database database("ODBC_CLOSED", db::odbc::kDriverName);
    const conferencia_db_handle handle = db::makeHostHandle(CONFERENCIA_KIND_ODBC, host.dbc);
    // The refusal comes when the handle is attached, before any statement, and the Database must
    // not count as connected afterwards.
    EXPECT_THROW(database.attachHandle(&handle), db::DbError);
    EXPECT_FALSE(database.connected());
}
