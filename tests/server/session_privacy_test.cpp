// Session-private objects behave like Oracle's global temporary tables and
// package state: one connection's rows are its own, seen inside its open
// transaction and by no other connection.

#include <gtest/gtest.h>

#include "template_runner.h"

namespace conferencia::server::testing {
namespace {

// Opens several connections to one database file and checks that session rows, the current company
// and pending posting errors stay with the connection that made them. Each test gets a new file
// whose schema is created beforehand through a connection of its own, which is closed before the
// test opens others. A last test prepares a connection again and expects its state to remain.
class SessionPrivacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestConnection creator(file.path());
        EmbeddedServer::createSchema(creator.db());
    }

    TempFile file{"session-privacy"};
};

TEST_F(SessionPrivacyTest, SessionRowsAreSeenInsideTheOpenTransactionAndByNoOtherConnection) {
    TestConnection host(file.path()), other(file.path());
    host.exec("BEGIN");
    // Written inside the open transaction, so the row must be visible to host at once and
    // disappear with the rollback below.
    host.exec("INSERT INTO NORVA__NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '2', 1)");
    EXPECT_EQ(host.text("SELECT C_VALUE FROM NORVA__NORVA_SESSION WHERE NAME LIKE '*BDE*%'"), "2");
    EXPECT_EQ(other.number("SELECT count(*) FROM NORVA__NORVA_SESSION"), 0.0);
    // The other connection is not blocked by the host's open transaction.
    EXPECT_EQ(other.text("SELECT DUMMY FROM DUAL"), "X");
    host.exec("ROLLBACK");
    EXPECT_EQ(host.number("SELECT count(*) FROM NORVA__NORVA_SESSION"), 0.0);
}

TEST_F(SessionPrivacyTest, CurrentCompanyInconsistenciesAndPendingErrorsBelongToOneConnection) {
    TestConnection first(file.path()), second(file.path());
    first.callProcedure("NORVA.PKG_NORVA.SET_EMPRESA", {"4"});
    EXPECT_EQ(first.callNumber("NORVA.PKG_NORVA.GET_EMPRESA"), 4.0);
    // A company never set on this connection reads as null, not as the 4 set on the other.
    EXPECT_EQ(second.callNumber("NORVA.PKG_NORVA.GET_EMPRESA"), std::nullopt);

    first.exec("SELECT SRV_CTB_REGISTRA(1, '2024-01-02 00:00:00', 9, 'TITULO A RECEBER', 'F9/1', 'erro')");
    // The second connection records first, while the error is pending only on the first. It must
    // find nothing to write and must not use up the other's error.
    second.callProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    first.callProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    EXPECT_EQ(first.number("SELECT count(*) FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO"), 1.0);
    EXPECT_EQ(second.number("SELECT count(*) FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO"), 0.0);
}

TEST_F(SessionPrivacyTest, PreparingAgainKeepsTheSessionState) {
    TestConnection conn(file.path());
    conn.callProcedure("NORVA.PKG_NORVA.SET_EMPRESA", {"2"});
    conn.exec("SELECT SRV_CTB_REGISTRA(1, NULL, 1, 'X', 'Y', 'erro')");
    // The calls above already work, so the connection was prepared before; repeating it must
    // neither reset the company nor empty the pending list.
    EmbeddedServer::prepareConnection(conn.db());
    EXPECT_EQ(conn.callNumber("NORVA.PKG_NORVA.GET_EMPRESA"), 2.0);
    EXPECT_EQ(conn.text("SELECT json_array_length(SRV_CTB_PENDENTES())"), "1");
}

}  // namespace
}  // namespace conferencia::server::testing
