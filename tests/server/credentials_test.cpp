// Own logins and the role password: salted hashes checked by the server.

#include <gtest/gtest.h>

#include <functional>

#include "platform/db/db_error.h"
#include "server/password_hash.h"
#include "server/server_credentials.h"
#include "template_runner.h"

namespace conferencia::server::testing {
namespace {

using db::DbError;

// If this were pasted into SQL text, the single quote would end the literal and the rest would
// drop DUAL. LoginAcceptsTheRightPasswordOnly reads DUAL at its end for that reason.
const std::string kTrickyPassword = R"(it's "x"; DROP TABLE DUAL; --)";

class CredentialsTest : public ::testing::Test {
protected:
    // The user names are given in lower case but stored in upper case, as the query for 'DEMO'
    // further down relies on.
    void SetUp() override {
        setUserPassword(conn.db(), "demo", "Senha#1");
        setUserPassword(conn.db(), "tricky", kTrickyPassword);
        setRolePassword(conn.db(), "NORVA_USER", kTrickyPassword);
    }

    // Returns 0 when nothing is thrown, and lets exceptions other than DbError through.
    // lastMessage is not cleared on success, so it may be compared only after a call that failed.
    int errorCode(const std::function<void()> &action) {
        try {
            action();
        } catch (const DbError &e) {
            EXPECT_EQ(e.category(), db::ErrorCategory::Server);
            lastMessage = e.message();
            return e.code();
        }
        return 0;
    }

    TestConnection conn;
    std::string lastMessage;
};

TEST_F(CredentialsTest, LoginAcceptsTheRightPasswordOnly) {
    const auto &server = conn.server();
    // An unknown user gets the same code and text as a wrong password, so the answer does not tell
    // whether the name exists.
    struct Case {
        const char *name;
        std::string user, password;
        int expectedCode;
    } cases[] = {
        {"RightPassword", "DEMO", "Senha#1", 0},
        {"UserNameIgnoresCase", "demo", "Senha#1", 0},
        {"PasswordIsCaseSensitive", "DEMO", "senha#1", 1017},
        {"WrongPassword", "DEMO", "Senha#2", 1017},
        {"EmptyPassword", "DEMO", "", 1017},
        {"UnknownUser", "NINGUEM", "Senha#1", 1017},
        {"QuotesAndSemicolons", "TRICKY", kTrickyPassword, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorCode([&] { server.checkLogin(conn.db(), c.user, c.password); }), c.expectedCode);
        if (c.expectedCode == 1017) {
            EXPECT_EQ(lastMessage, "ORA-01017: invalid username/password; logon denied");
        }
    }
    EXPECT_EQ(conn.text("SELECT DUMMY FROM DUAL"), "X");
}

TEST_F(CredentialsTest, RoleNeedsItsPasswordAndIsNamedInTheError) {
    const auto &server = conn.server();
    // The message names the role but must not repeat the password that was tried.
    EXPECT_EQ(errorCode([&] { server.enableRole(conn.db(), "NORVA_USER", "wrong"); }), 1979);
    EXPECT_EQ(lastMessage, "ORA-01979: missing or invalid password for role 'NORVA_USER'");
    EXPECT_EQ(lastMessage.find("wrong"), std::string::npos);

    // The role name is accepted in lower case and recorded for the session in upper case.
    EXPECT_EQ(errorCode([&] { server.enableRole(conn.db(), "norva_user", kTrickyPassword); }), 0);
    EXPECT_EQ(conn.text("SELECT PAPEL FROM NORVA__PAPEL_SESSAO"), "NORVA_USER");

    // The password is right for the other role, yet an unknown role fails with a code of its own,
    // unlike an unknown user at login.
    EXPECT_EQ(errorCode([&] { server.enableRole(conn.db(), "OUTRO_PAPEL", kTrickyPassword); }), 1924);
}

TEST_F(CredentialsTest, StoresSaltedHashesNeverThePassword) {
    // Joins hash and salt of all stored rows, so one search covers every entry.
    auto stored = conn.text("SELECT group_concat(HASH || SAL) FROM NORVA__CREDENCIAL_SERVIDOR");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("Senha#1"), std::string::npos);
    // Two users with one password still get different hashes.
    setUserPassword(conn.db(), "outro", "Senha#1");
    // The password is the same for both, so only the salt can make the hashes differ.
    EXPECT_NE(conn.text("SELECT HASH FROM NORVA__CREDENCIAL_SERVIDOR WHERE NOME = 'OUTRO'"),
              conn.text("SELECT HASH FROM NORVA__CREDENCIAL_SERVIDOR WHERE NOME = 'DEMO'"));
}

// Tries a hash short of two hex digits, a salt that is not hex, and a zero in the third field.
// Each must give false and not an exception. The intact hash is verified first, so a false
// afterwards comes from the damage.
TEST(PasswordHashTest, MalformedStoredHashNeverMatches) {
    PasswordHash good = hashPassword("x", 1000);
    EXPECT_TRUE(verifyPassword("x", good));
    for (PasswordHash bad : {PasswordHash{good.saltHex, good.hashHex.substr(2), 1000},
                             PasswordHash{"zz", good.hashHex, 1000}, PasswordHash{good.saltHex, good.hashHex, 0}})
        EXPECT_FALSE(verifyPassword("x", bad));
}

}  // namespace
}  // namespace conferencia::server::testing
