// The embedded database's driver as the access layer sees it: typed results,
// Oracle's value rules at the binding, anonymous blocks all or nothing.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/sqlite/sqlite_errors.h"

using namespace conferencia;

namespace {

// Runs Oracle-style SQL through db::Query against a SQLite copy of the demo database, and checks
// the values, field types and errors that come back. SetUp gives each TEST_F a new Database before
// its body runs. The queries are not handed that object, so it must exist with its parameters set
// before one opens. errorOf and scalarOf shorten the later tests: one turns an expected throw into
// a DbError to inspect, the other reads a single number. The damaged-file test builds its own
// files and a second Database, and the last test calls the error mapping directly, without a
// database.
class SqliteDriverTest : public ::testing::Test {
protected:
    // The password is dereferenced unchecked, so the demo fixture must have one stored before any
    // test here starts.
    void SetUp() override {
        const auto &f = conferencia::testing::demoFixture();
        db = std::make_unique<db::Database>("DRIVER_TEST");
        db->setParams(db::ConnectionParams({"SERVER NAME=" + conferencia::testing::copyOfDemoDatabase("driver.db"),
                                            "USER NAME=demo", "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
    }
    std::unique_ptr<db::Database> db;
};

}  // namespace

// SQLite keeps a declared type for plain columns but not for expressions or aggregates, so the
// union with to_date(null) and max() leaves the engine nothing to report, yet DATA must still be
// DateTime. The second query does the same for numbers: even count(*) is Float, and 100/8 must
// give 12.5 where SQLite's own integer division gives 12. The lookups also mix case: "QUANTOS"
// finds the alias quantos.
TEST_F(SqliteDriverTest, ResultsComeBackTypedAlsoWhereSqliteLosesTheDeclaredType) {
    db::Query q("driver_test");
    q.setSql({"select data from (",
              "  select m.data from norva_fin.movimento_bancario m",
              "  union all select to_date(null) from dual",
              "  union all select max(m.data) from norva_fin.movimento_bancario m)",
              "order by 1"});
    q.open();
    EXPECT_EQ(q.fieldByName("DATA").dataType(), db::FieldType::DateTime);

    db::Query n("driver_test");
    n.setSqlText("select sum(valor) total, count(*) quantos, 'x' || 1 texto, 100/8 divisao from norva_fin.titulo_receber");
    n.open();
    EXPECT_EQ(n.fieldByName("total").dataType(), db::FieldType::Float);
    EXPECT_EQ(n.fieldByName("QUANTOS").dataType(), db::FieldType::Float);
    EXPECT_EQ(n.fieldByName("texto").asString(), "x1");
    EXPECT_EQ(n.fieldByName("divisao").asFloat(), 12.5) << "division is exact";
}

TEST_F(SqliteDriverTest, DatesBindWithoutTimeOfDayAndCompareAsDateTimes) {
    db::Query q("driver_test");
    q.setSqlText("select count(*) from dual where to_date('2024-03-05 10:00:00', 'YYYY-MM-DD HH24:MI:SS') > :d");
    // bindDate must drop the 23:00, leaving midnight of 5 March. The literal 10:00 of that day is
    // then later than :d and the row counts. Had the hour been kept, 10:00 > 23:00 would be false
    // and the count 0.
    q.bindDate("d", db::toDateTime(2024, 3, 5, 23, 0, 0));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1) << "a date parameter carries no time of day";
    // The query is closed before the same parameter is bound again, this time with its hour, so
    // the second open runs with the new value.
    q.close();
    q.bindDateTime("d", db::toDateTime(2024, 3, 5, 23, 0, 0));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0) << "a date-time parameter keeps it";
}

// SQLite itself tells '' from NULL, so without Oracle's rule nvl would hand back the empty text.
// Both routes are checked because a bound value and a literal in the SQL reach the engine
// differently.
TEST_F(SqliteDriverTest, AnEmptyTextIsNullLiteralOrBound) {
    db::Query q("driver_test");
    q.setSqlText("select nvl(:t, 'null') a, nvl('', 'null') b from dual");
    q.bindText("t", "");
    q.open();
    EXPECT_EQ(q.fieldByName("a").asString(), "null");
    EXPECT_EQ(q.fieldByName("b").asString(), "null");
}

TEST_F(SqliteDriverTest, AFailingBlockChangesNothing) {
    db::Query q("driver_test");
    // The order matters: the delete stands before the call to the unknown procedure, so a block
    // run statement by statement without being undone would lose company 1. The count of 1
    // afterwards shows the delete left no trace.
    q.setSqlText("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(5); DELETE NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1; "
                 "NORVA.NAO_EXISTE; END;");
    EXPECT_THROW(q.execSql(), db::DbError);
    db::Query c("driver_test");
    c.setSqlText("select count(*) from norva_fis.empresa where codigo_empresa = 1");
    c.open();
    EXPECT_EQ(c.field(0).asInteger(), 1);
}

// A second statement must raise an error rather than be silently dropped, as sqlite3_prepare would
// do by compiling just the first. Comments after the semicolon are no statement and pass. The same
// query object is given new text after the failed open, so a refusal must leave it usable.
TEST_F(SqliteDriverTest, StatementsAfterTheFirstAreRefused) {
    db::Query q("driver_test");
    q.setSqlText("select 1 from dual; delete norva_fis.empresa");
    EXPECT_THROW(q.open(), db::DbError);
    q.setSqlText("select 1 from dual; -- a comment\n/* and another */");
    EXPECT_NO_THROW(q.open());
}

TEST_F(SqliteDriverTest, ErrorsReadLikeTheServers) {
    struct Case {
        const char *sql;
        const char *message;
    } cases[] = {
        {"select * from norva_fin.nao_existe", "ORA-00942: table or view does not exist"},
        {"select nao_existe from dual", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        {"select 1/0 from dual", "ORA-01476: divisor is equal to zero"},
    };
    // Messages are compared whole, so the code, the wording and the upper-cased identifier all
    // count. The SQL text belongs in what() and not in message(), which would otherwise differ
    // from the expected text.
    for (const auto &c : cases) {
        db::Query q("driver_test");
        q.setSqlText(c.sql);
        try {
            q.open();
            ADD_FAILURE() << c.sql;
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.message(), c.message) << c.sql;
            EXPECT_NE(std::string(e.what()).find(c.sql), std::string::npos) << "the statement is the context";
        }
    }
}

// Setting the column to itself changes no data but still counts as touching the row, so the result
// is 2 when companies 1 and 2 both exist. execute() returns false here because an update yields no
// rows to read.
TEST_F(SqliteDriverTest, DmlReportsTheRowsItTouched) {
    db::Query q("driver_test");
    q.setSqlText("update norva_fis.empresa set razao_social = razao_social where codigo_empresa in (1, 2)");
    EXPECT_FALSE(q.execute());
    EXPECT_EQ(q.rowsAffected(), 2);
}

namespace {

// The DbError a statement gives, or a failure when it runs.
db::DbError errorOf(const std::string &sql, const std::function<void(db::Query &)> &bind = {}) {
    db::Query q("driver_test");
    q.setSqlText(sql);
    // An empty std::function tests false; calling it would throw bad_function_call instead of
    // giving the database error.
    if (bind) bind(q);
    try {
        q.execute();
    } catch (const db::DbError &e) {
        return e;
    }
    // ADD_FAILURE marks the test failed but does not leave the function, so a placeholder error is
    // still returned for the caller's checks to read.
    ADD_FAILURE() << "no error for " << sql;
    return db::DbError(db::ErrorCategory::Usage, 0, "none");
}

// Takes the first column of the first row, so the statement must return a row; the callers use
// aggregates or select from dual.
long long scalarOf(const std::string &sql) {
    db::Query q("driver_test");
    q.setSqlText(sql);
    q.open();
    return q.field(0).asInteger();
}

}  // namespace

// SQLite reads a statement as a C string and accepts a comment left open at its end. Cut at the
// NUL, the first case would become a delete of all customers, its where clause lost. The driver
// must therefore refuse the text before running it.
TEST_F(SqliteDriverTest, ANulByteNeverCutsAStatementShort) {
    using namespace std::string_literals;
    // With no customers to start with, a delete that did run would go unnoticed by the final
    // count.
    const long long customers = scalarOf("select count(*) from norva_fin.cliente");
    ASSERT_GT(customers, 0);
    const struct {
        std::string sql;
        const char *position;
    } cases[] = {
        {"delete from norva_fin.cliente /* \0 */ where codigo_cliente = -12345"s, "linha 1, coluna 34"},
        {"update norva_fin.cliente set uf = 'XX' /* \0 */ where codigo_cliente = -12345"s, "linha 1, coluna 43"},
        {"select count(*) from norva_fin.cliente /*\0*/ where 1 = 0"s, "linha 1, coluna 42"},
        {"BEGIN\ndelete norva_fin.cliente -- \0\n where codigo_cliente = -12345;\nEND;"s, "linha 2, coluna 29"},
    };
    for (const auto &c : cases) {
        const db::DbError e = errorOf(c.sql);
        EXPECT_EQ(e.category(), db::ErrorCategory::Translation) << e.what();
        EXPECT_NE(e.message().find("caractere NUL"), std::string::npos) << e.message();
        EXPECT_NE(e.message().find(c.position), std::string::npos) << e.message();
        EXPECT_EQ(std::string(e.what()).find('\0'), std::string::npos) << "the context shows the NUL as \\x00";
    }
    EXPECT_EQ(scalarOf("select count(*) from norva_fin.cliente"), customers);
    EXPECT_EQ(scalarOf("select count(*) from norva_fin.cliente where uf = 'XX'"), 0);
}

// The position is that of the operator, not of the end of the text: "select 1 x from dual " is 21
// characters, so union starts at column 22.
TEST_F(SqliteDriverTest, ADanglingSetOperatorIsAClearError) {
    const db::DbError e = errorOf("select 1 x from dual union all");
    EXPECT_EQ(e.category(), db::ErrorCategory::Translation);
    EXPECT_NE(e.message().find("operador de conjunto sem consulta depois dele na linha 1, coluna 22"), std::string::npos)
        << e.message();
}

TEST_F(SqliteDriverTest, NestingBeyondTheEnginesParserSaysSoPlainly) {
    // Deeper than the engine's parser takes, not deeper than the translation allows.
    const std::string brackets = "select " + std::string(150, '(') + "1" + std::string(150, ')') + " x from dual";
    // The engine's own refusal must come out as a translation error about nesting, not as the
    // internal error ORA-00600.
    const db::DbError e = errorOf(brackets);
    EXPECT_EQ(e.category(), db::ErrorCategory::Translation) << e.what();
    EXPECT_NE(e.message().find("mais níveis do que o banco embutido aceita"), std::string::npos) << e.message();
    EXPECT_EQ(e.message().find("ORA-00600"), std::string::npos) << e.message();
}

TEST_F(SqliteDriverTest, NestedDecodesRunAndKeepTheirValue) {
    // Each level maps k to k + 1: the sixteenth gives 17.
    std::string value = "1";
    // The first round gives decode(1, 1, 2, 0), which is 2; the second wraps it as decode(..., 2,
    // 3, 0), which is 3. If a level fails to match it yields 0, which no outer level matches
    // either, so a single wrong step ends in 0 instead of 17.
    for (int k = 1; k <= 16; ++k)
        value = "decode(" + value + ", " + std::to_string(k) + ", " + std::to_string(k + 1) + ", 0)";
    EXPECT_EQ(scalarOf("select " + value + " x from dual"), 17);
}

// The cases overflow at different places: in a literal, inside a function argument, in a product,
// after an aggregate and in a bound value. 1e125 * 100 is 1e127, which a double holds easily but
// Oracle's NUMBER does not, so checking for infinity alone is not enough.
TEST_F(SqliteDriverTest, NumbersBeyondOraclesRangeAreNumericOverflow) {
    const struct {
        const char *sql;
        double bound;
    } cases[] = {
        {"select 1e309 x from dual", 0},
        {"select mod(1e309, 2) x from dual", 0},
        {"select 1e125 * 100 x from dual", 0},
        {"select sum(valor) * 1e300 x from norva_fin.titulo_receber", 0},
        {"select :n x from dual", std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : cases) {
        const db::DbError e = errorOf(c.sql, [&](db::Query &q) {
            // The callback runs for every case but just the last statement has :n, so the
            // parameter is looked for first; the bound of 0 in the others is not used.
            if (q.hasParam("n")) q.bindFloat("n", c.bound);
        });
        EXPECT_EQ(e.category(), db::ErrorCategory::Server) << c.sql;
        EXPECT_EQ(e.message(), "ORA-01426: numeric overflow") << c.sql;
    }
}

// Both values have a single decimal, so such large place counts must return them unchanged. The
// first count is the largest 32-bit signed integer, where adding one would overflow.
TEST_F(SqliteDriverTest, HugeRoundingPlacesAnswerAtOnce) {
    db::Query q("driver_test");
    q.setSqlText("select round(1.5, 2147483647) a, trunc(2.5, 2147483000) b from dual");
    q.open();
    EXPECT_EQ(q.fieldByName("a").asFloat(), 1.5);
    EXPECT_EQ(q.fieldByName("b").asFloat(), 2.5);
}

// Each refused text would slip past a plain strtod: it reads 12 and 7 up to the NUL, takes "inf"
// as infinity, turns "1e999" into infinity, and gives 0 for "x". Unlike in a statement, a NUL
// inside a bound text is accepted, and the error comes when the field is read as a number.
TEST_F(SqliteDriverTest, ATextFieldIsANumberOnlyWhenAllOfItIs) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        bool number;
    } cases[] = {{"12.5", true}, {"12\0x"s, false}, {"7\0"s, false}, {"inf", false}, {"1e999", false}, {"x", false}};
    for (const auto &c : cases) {
        db::Query q("driver_test");
        q.setSqlText("select :t a from dual");
        q.bindText("t", c.text);
        q.open();
        if (c.number) EXPECT_EQ(q.field(0).asFloat(), 12.5);
        else EXPECT_THROW(q.field(0).asFloat(), db::DbError) << q.field(0).asString();
    }
}

// SQLite by default falls back to reading an unknown double-quoted name as a string, so a misspelt
// column would return its own name as data. The second query checks the other side: the unquoted
// alias x counts as X, so "X" finds it and gives 7.
TEST_F(SqliteDriverTest, ADoubleQuotedNameIsAnIdentifierNeverAText) {
    const db::DbError e = errorOf("select \"nao_existe\" x from dual");
    EXPECT_EQ(e.code(), 904) << e.what();
    EXPECT_EQ(scalarOf("select \"X\" from (select 7 x from dual)"), 7) << "a quoted name still finds its column";
}

namespace {

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, not an
// error.
std::string fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string &path, const std::string &bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the caller opens the path again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The file of a table, page by page: its root page is filled with a byte no
// page starts with, as a disk that lost the page leaves it.
void damageTable(const std::string &path, const char *table) {
    sqlite3 *db = nullptr;
    // ASSERT_* returns from this helper alone, not from the test that called it, and works here
    // because the helper returns void.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema WHERE name = ?1",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW) << table;
    // Both numbers are copied out before the statement is finalized, and the connection is closed
    // before the file is rewritten beneath it.
    const long long root = sqlite3_column_int64(stmt, 0), pageSize = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    std::string bytes = fileBytes(path);
    // Page root ends at byte root * pageSize, so this makes sure the whole page lies inside the
    // file before it is overwritten.
    ASSERT_LE(root * pageSize, static_cast<long long>(bytes.size()));
    // SQLite numbers pages from 1: with 4096-byte pages, root page 3 starts at byte 8192.
    // Replacing a page by the same number of bytes keeps the file's length, so the damage is in
    // the content and not a truncation.
    bytes.replace(static_cast<std::size_t>((root - 1) * pageSize), static_cast<std::size_t>(pageSize),
                  static_cast<std::size_t>(pageSize), '\xA5');
    writeBytes(path, bytes);
}

}  // namespace

// A file that is no ERP database, or a damaged one, is told as such in
// Portuguese with its path, whether opening the session meets it or a
// statement does; never as a failed extension load nor an internal error.
TEST_F(SqliteDriverTest, AForeignOrDamagedFileIsToldAsSuch) {
    const std::string folder = conferencia::testing::demoFixture().folder;
    const std::string demo = fileBytes(conferencia::testing::demoFixture().databasePath);
    // Guards against a missing or tiny demo file, for which cutting to half or to 50 bytes would
    // not test what the case names say.
    ASSERT_GT(demo.size(), 100000u);
    const std::string notErp = "não é um banco de dados do ERP embutido";
    const std::string damaged = "está danificado ou truncado";
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        std::string expected;
    };
    const Case cases[] = {
        {"empty file", [](const std::string &path) { writeBytes(path, ""); }, notErp},
        {"plain SQLite database",
         [](const std::string &path) {
             // All cases share one path, so the file is emptied first; otherwise sqlite3_open
             // would open whatever an earlier case left there. SQLite treats an empty file as a
             // new database.
             writeBytes(path, "");
             sqlite3 *db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE T (A); INSERT INTO T VALUES (1)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         notErp},
        {"cut to half", [&](const std::string &path) { writeBytes(path, demo.substr(0, demo.size() / 2)); }, damaged},
        {"cut to 50 bytes", [&](const std::string &path) { writeBytes(path, demo.substr(0, 50)); }, damaged},
        {"damaged in the middle",
         [&](const std::string &path) {
             // The copy is whole apart from one table's root page, so the damage can stay unseen
             // until a statement reads that table.
             writeBytes(path, demo);
             damageTable(path, "NORVA_FIN__TITULO_RECEBER");
         },
         damaged},
    };
    // usuario_criacao is in no index: the table itself is read.
    const std::string statement = "select max(usuario_criacao) from norva_fin.titulo_receber";
    for (const Case &c : cases) {
        const std::string path = folder + "/estragado.db";
        // This companion of the database file is removed so that nothing carries over from the
        // previous case; remove does nothing when it is not there.
        std::filesystem::remove(path + "-sequencias");
        c.make(path);
        // The fixture's own database is still alive beside this one. The check that the message
        // names this path also shows that the query went to the file made here.
        db::Database other("DAMAGED_FILE_TEST");
        other.setParams(db::ConnectionParams({"SERVER NAME=" + path, "USER NAME=demo",
                                               "PASSWORD=" + *conferencia::testing::demoFixture().settings.value(
                                                                 data::Settings::kPassword)}));
        db::Query q("damaged_file_test");
        q.setSqlText(statement);
        try {
            q.open();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const db::DbError &e) {
            const std::string what = e.what();
            EXPECT_NE(e.message().find(c.expected), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(e.message().find(path), std::string::npos) << c.name << ": the file is named: " << what;
            // These words would point the reader at the wrong cause, so they must be absent from
            // the full text, context included, and not just from the message.
            for (const char *misleading : {"extensão", "ORA-00600", "embedded", "SQLite:"})
                EXPECT_EQ(what.find(misleading), std::string::npos) << c.name << ": " << what;
            // A damaged page met by the statement is the server's corrupt
            // block, with the statement as context as other server errors.
            if (e.category() == db::ErrorCategory::Server) {
                EXPECT_EQ(e.message().rfind("ORA-01578: ", 0), 0u) << c.name << ": " << what;
                EXPECT_NE(what.find(statement), std::string::npos) << c.name << ": " << what;
            } else {
                EXPECT_EQ(e.category(), db::ErrorCategory::Connection) << c.name << ": " << what;
            }
        }
    }
}

// Damage is recognised in two ways, by the engine's message text and by its result code, and both
// must lead to ORA-01578. The text matters where an error arrives as words alone; a leading
// "SQLite: " is then dropped before the words are quoted.
TEST(SqliteErrors, TheEnginesWordsForADamagedFileAreACorruptBlock) {
    struct Case {
        const char *message;
        const char *engineWords;  // kept after our words; empty: not a damaged file
    };
    const Case cases[] = {
        {"database disk image is malformed", "database disk image is malformed"},
        {"file is not a database", "file is not a database"},
        {"malformed database schema (NORVA_FIN__CLIENTE)", "malformed database schema (NORVA_FIN__CLIENTE)"},
        // raised inside a server function that read the damaged page
        {"SQLite: database disk image is malformed", "database disk image is malformed"},
        {"no such table: NORVA_FIN__X", ""},
        {"database is locked", ""},
    };
    for (const Case &c : cases) {
        const db::DbError e = db::sqlite::serverErrorFromMessage(c.message);
        // Tests the first character: an empty string marks a message that must not be taken for
        // damage, whatever other code it gets.
        if (*c.engineWords) {
            EXPECT_EQ(e.message(), std::string("ORA-01578: ORACLE data block corrupted (o arquivo de banco de dados está "
                                               "danificado ou truncado: ") +
                                       c.engineWords + ")")
                << c.message;
        } else {
            EXPECT_NE(e.code(), 1578) << c.message;
        }
    }
    // The result codes alone, whatever the message: SQLITE_CORRUPT with its
    // extended codes and SQLITE_NOTADB, and nothing else.
    for (const int rc : {SQLITE_CORRUPT, SQLITE_CORRUPT_INDEX, SQLITE_CORRUPT_SEQUENCE, SQLITE_CORRUPT_VTAB, SQLITE_NOTADB})
        EXPECT_EQ(db::sqlite::serverErrorFrom(nullptr, rc).code(), 1578) << rc;
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, or 11
    // + 3 * 256, and 11 is SQLITE_CORRUPT. SQLITE_IOERR_SHORT_READ is 522, with 10 in the low
    // byte, so it stays an I/O error although it too can come from a short file.
    for (const int rc : {SQLITE_ERROR, SQLITE_CANTOPEN, SQLITE_IOERR_SHORT_READ, SQLITE_FULL})
        EXPECT_NE(db::sqlite::serverErrorFrom(nullptr, rc).code(), 1578) << rc;
}
