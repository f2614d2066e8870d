// Diagnostic records as drivers word them, recorded from Oracle's, the
// SQLite driver's and the driver manager's messages, and what the user and
// the exception presenter get of them.

#include <gtest/gtest.h>

#include "platform/db/odbc/odbc_diagnostics.h"
#include "server/error_message.h"

using namespace conferencia;
using conferencia::db::ErrorCategory;
using conferencia::db::odbc::Dialect;
using conferencia::db::odbc::DiagnosticRecord;

namespace {

// One recorded diagnostic and what must become of it: the error's category, its code and the
// beginning of the user's message.
struct DiagnosticCase {
    const char *label;
    Dialect dialect;
    DiagnosticRecord record;
    ErrorCategory category;
    int code;
    const char *message;  // what the user's message starts with
};

// For Oracle and SQLite the expected code is the ORA number, not always the native one: SQLite
// reports 1 for a missing table, which becomes 942, and also 1 for a server function's error,
// whose text gives 20100. Other servers get code 0, so MySQL's 1146 survives just in the technical
// text. A lost connection is recognised by an 08 state, or by the Oracle code when the state is
// the general HY000, as with 3114.
const DiagnosticCase kCases[] = {
    {"oracle missing table", Dialect::Oracle,
     {"42S02", 942, "[Oracle][ODBC][Ora]ORA-00942: table or view does not exist\n"},
     ErrorCategory::Server, 942, "ORA-00942: table or view does not exist"},
    {"oracle application error with trace", Dialect::Oracle,
     {"HY000", 20100,
      "[Oracle][ODBC][Ora]ORA-20100: CTB_ONLINE: a contabilização on-line encontrou 1 inconsistência(s).\n"
      "ORA-06512: at \"NORVA_FIS.PKG_CONTABILIZACAO\", line 41\nORA-06512: at line 1\n"},
     ErrorCategory::Server, 20100, "ORA-20100: CTB_ONLINE: a contabilização on-line encontrou 1 inconsistência(s)."},
    {"oracle login refused", Dialect::Oracle,
     {"28000", 1017, "[Oracle][ODBC][Ora]ORA-01017: invalid username/password; logon denied"},
     ErrorCategory::Server, 1017, "ORA-01017: invalid username/password; logon denied"},
    {"oracle connection lost", Dialect::Oracle,
     {"08S01", 3113, "[Oracle][ODBC][Ora]ORA-03113: end-of-file on communication channel"},
     ErrorCategory::Connection, 3113, "ORA-03113: end-of-file on communication channel"},
    {"oracle not connected, no 08 state", Dialect::Oracle,
     {"HY000", 3114, "[Oracle][ODBC][Ora]ORA-03114: not connected to ORACLE"},
     ErrorCategory::Connection, 3114, "ORA-03114: not connected to ORACLE"},
    {"oracle code after other text", Dialect::Oracle,
     {"HY000", 1400, "[Oracle][ODBC]Error in row 1: ORA-01400: cannot insert NULL into (\"NORVA\".\"T\".\"C\")"},
     ErrorCategory::Server, 1400, "ORA-01400: cannot insert NULL into (\"NORVA\".\"T\".\"C\")"},
    {"sqlite missing table worded as the embedded connection", Dialect::Sqlite,
     {"HY000", 1, "[SQLite]no such table: NAO_EXISTE (1)"},
     ErrorCategory::Server, 942, "ORA-00942: table or view does not exist"},
    {"sqlite server function error", Dialect::Sqlite,
     {"HY000", 1, "[SQLite]ORA-20100: CTB_ONLINE: falhou (1)"},
     ErrorCategory::Server, 20100, "ORA-20100: CTB_ONLINE: falhou"},
    {"other server as it words it", Dialect::Other,
     {"42S02", 1146, "[unixODBC][MySQL][ODBC 8.0(w) Driver][mysqld-8.0.36]Table 'erp.titulo' doesn't exist"},
     ErrorCategory::Server, 0, "Table 'erp.titulo' doesn't exist"},
    {"other server lost", Dialect::Other,
     {"08S01", 2013, "[unixODBC][MySQL][ODBC 8.0(w) Driver]Lost connection to MySQL server during query"},
     ErrorCategory::Connection, 0, "A conexão com o banco de dados foi perdida: Lost connection to MySQL server during query"},
    {"driver manager without the data source", Dialect::Other,
     {"IM002", 0, "[unixODBC][Driver Manager]Data source name not found and no default driver specified"},
     ErrorCategory::Connection, 0, "Data source name not found and no default driver specified"},
};

// Takes the table's entries one at a time, so a failing record does not hide the results of the
// others.
class DiagnosticCases : public ::testing::TestWithParam<DiagnosticCase> {};

}  // namespace

TEST_P(DiagnosticCases, BecomeTheLayersErrorWithTheTechnicalTextInItsContext) {
    const auto &c = GetParam();
    const db::DbError e = db::odbc::errorFromDiagnostics({c.record}, c.dialect, "SQLExecute");
    EXPECT_EQ(e.category(), c.category) << c.label;
    EXPECT_EQ(e.code(), c.code) << c.label;
    // rfind with position 0 tests for a beginning, so the message may go on after the expected
    // text, as it could with Oracle's trace lines.
    EXPECT_EQ(e.message().rfind(c.message, 0), 0u) << c.label << ": " << e.message();
    EXPECT_EQ(e.message().find("[Oracle]"), std::string::npos) << c.label;
    EXPECT_EQ(e.message().find("[unixODBC]"), std::string::npos) << c.label;
    ASSERT_FALSE(e.context().empty()) << c.label;
    // The user's message loses the driver prefixes, while the context keeps the state and the
    // unshortened text for whoever has to trace the error.
    EXPECT_NE(e.context()[0].find("SQLSTATE " + c.record.sqlState), std::string::npos) << e.context()[0];
    EXPECT_NE(e.context()[0].find(c.record.message), std::string::npos) << "the driver's own words are kept";
}

// Names the cases by index because the labels contain spaces and commas, which GoogleTest does not
// allow in test names; the label is printed with a failure instead.
INSTANTIATE_TEST_SUITE_P(Recorded, DiagnosticCases, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(OdbcDiagnostics, TheExceptionPresenterTranslatesAnOracleDriverErrorAsAnEmbeddedOne) {
    // The presenter hands the whole error text, context included, to
    // pkg_erro.mensagem_erro; an ODBC error must read the same there.
    const auto odbc = db::odbc::errorFromDiagnostics(
        {{"42S02", 942, "[Oracle][ODBC][Ora]ORA-00942: table or view does not exist"}}, Dialect::Oracle, "SQLExecute");
    // The same error as the embedded connection raises it, used as the measure for the ODBC one.
    const auto embedded = db::DbError::server(942, "table or view does not exist");
    // Adds a further line of context, as happens when a statement fails, to show that the extra
    // text does not disturb the translation.
    const auto withStatement = odbc.withContext("while executing: select * from norva_fin.nada");
    EXPECT_EQ(server::translateServerError(withStatement.what()), server::translateServerError(embedded.what()));
    // Equality alone would also hold if both texts came back untranslated, so a word of the
    // translation is looked for as well.
    EXPECT_NE(server::translateServerError(withStatement.what()).find("inexistente"), std::string::npos)
        << server::translateServerError(withStatement.what());

    const auto posting = db::odbc::errorFromDiagnostics(
        {{"HY000", 20100, "[Oracle][ODBC][Ora]ORA-20100: CTB_ONLINE: 2 inconsistência(s).\nORA-06512: at line 1"}},
        Dialect::Oracle, "SQLExecute");
    EXPECT_NE(std::string(posting.what()).find("CTB_ONLINE"), std::string::npos);
    // The user sees the application's text alone: the ORA-20100 prefix and the ORA-06512 trace
    // line are both gone.
    EXPECT_EQ(server::translateServerError(posting.what()), "CTB_ONLINE: 2 inconsistência(s).");
}

TEST(OdbcDiagnostics, EveryRecordReachesTheTechnicalText) {
    // The warning comes first and has no ORA number, so taking the code from the first record
    // regardless would give 0 instead of 900.
    const auto e = db::odbc::errorFromDiagnostics({{"01000", 0, "[unixODBC][Driver Manager]a warning first"},
                                                   {"42000", 900, "[Oracle][ODBC][Ora]ORA-00900: invalid SQL statement"}},
                                                  Dialect::Oracle, "SQLPrepare");
    EXPECT_EQ(e.code(), 900) << "the first record with an ORA code gives the code";
    // One context entry for each record, in the order the driver gave them; the second names the
    // state and the ODBC function that failed.
    ASSERT_EQ(e.context().size(), 2u);
    EXPECT_NE(e.context()[1].find("SQLSTATE 42000"), std::string::npos);
    EXPECT_NE(e.context()[1].find("SQLPrepare"), std::string::npos);
}

TEST(OdbcDiagnostics, PrefixesAreStrippedOnlyAtTheStart) {
    // Three bracketed prefixes go, the [x] inside the sentence stays, and the trailing space and
    // line break are trimmed.
    EXPECT_EQ(db::odbc::stripDriverPrefixes("[Oracle][ODBC][Ora]ORA-00001: unique constraint [x] violated \n"),
              "ORA-00001: unique constraint [x] violated");
    EXPECT_EQ(db::odbc::stripDriverPrefixes("no prefix"), "no prefix");
    // Without a closing bracket there is no prefix to remove, so the text comes back whole.
    EXPECT_EQ(db::odbc::stripDriverPrefixes("[unclosed"), "[unclosed");
}

TEST(OdbcDialect, FollowsTheDbmsName) {
    EXPECT_EQ(db::odbc::dialectForDbms("Oracle"), Dialect::Oracle);
    EXPECT_EQ(db::odbc::dialectForDbms("SQLite"), Dialect::Sqlite);
    // A server without rules of its own gets Other, and so does an empty name.
    EXPECT_EQ(db::odbc::dialectForDbms("PostgreSQL"), Dialect::Other);
    EXPECT_EQ(db::odbc::dialectForDbms(""), Dialect::Other);
}

TEST(OdbcDiagnostics, OnlyALostConnectionCountsAsLost) {
    // Builds the error from a single record and asks whether the connection is gone, which is a
    // narrower question than whether the statement failed.
    const auto lost = [](DiagnosticRecord r, Dialect d) {
        return db::odbc::isLostConnection(db::odbc::errorFromDiagnostics({r}, d, "SQLExecute"));
    };
    EXPECT_TRUE(lost({"08S01", 0, "[unixODBC][Driver Manager]Communication link failure"}, Dialect::Other));
    EXPECT_TRUE(lost({"08003", 0, "[unixODBC][Driver Manager]Connection not open"}, Dialect::Sqlite));
    // The state is the general HY000 here, so the code 3113 has to decide.
    EXPECT_TRUE(lost({"HY000", 3113, "[Oracle][ODBC][Ora]ORA-03113: end-of-file on communication channel"}, Dialect::Oracle));
    EXPECT_FALSE(lost({"IM001", 0, "[unixODBC][Driver Manager]Driver does not support this function"}, Dialect::Oracle))
        << "a driver's missing function is no reason to give up the connection";
    // An ordinary statement error leaves the connection usable, so it must not be reported as
    // lost.
    EXPECT_FALSE(lost({"42S02", 942, "[Oracle][ODBC][Ora]ORA-00942: table or view does not exist"}, Dialect::Oracle));
}
