#include <gtest/gtest.h>

#include "fake_driver.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using namespace conferencia::db;
using conferencia::db::testing::FakeDriver;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // Registers a new driver for each test under the same name and kind, so the login counts start
    // at zero.
    void SetUp() override {
        driver = std::make_shared<FakeDriver>("FAKE");
        registerDriver(driver);
        // The address of an int stands in for a native connection: it only has to be non-null,
        // since FakeDriver ignores the pointer it is given.
        handle = makeHostHandle(FakeDriver::kFirstKind, &native);
    }
    std::shared_ptr<FakeDriver> driver;
    int native = 0;
    conferencia_db_handle handle{};
};

}  // namespace

TEST_F(DatabaseTest, NamesAreOneConnectionWhateverTheirCase) {
    Database db("Data_Base", "FAKE");
    EXPECT_EQ(Database::find("data_base"), &db);
    EXPECT_THROW(Database("DATA_BASE", "FAKE"), DbError) << "a second connection of the same name is refused";
}

TEST_F(DatabaseTest, OwnLoginRunsTheAfterConnectHandlerAttachingDoesNot) {
    Database db("Data_Base", "FAKE");
    int afterConnect = 0;
    db.setAfterConnect([&](Database &) { ++afterConnect; });

    // Written in another case than the connection's name, and still resolved to it.
    Query q("data_base");
    q.setSqlText("select 1");
    // Opening the query makes the connection log in by itself, which runs the handler once.
    q.open();
    EXPECT_EQ(driver->server->logins, 1);
    EXPECT_EQ(afterConnect, 1);
    EXPECT_FALSE(db.attached());

    db.attachHandle(&handle);
    EXPECT_TRUE(db.attached());
    EXPECT_FALSE(q.active()) << "attaching closes the queries open on the previous connection";
    // The query opens again on the attached connection, so neither the login count nor the handler
    // count moves from 1.
    q.open();
    EXPECT_EQ(driver->server->logins, 1);
    EXPECT_EQ(afterConnect, 1);
}

TEST_F(DatabaseTest, BadHandlesFailClearlyAndLeaveTheConnectionClosed) {
    Database db("Data_Base", "FAKE");
    db.setParams(ConnectionParams({"LANGUAGE=2"}));
    constexpr uint32_t kSize = sizeof(conferencia_db_handle);
    struct Case {
        const char *name;
        conferencia_db_handle h;
        const char *message;
    } cases[] = {
        {"not open", {CONFERENCIA_HANDLE_MAGIC, kSize, FakeDriver::kFirstKind, 0, &native}, "não está aberta"},
        {"no native connection", {CONFERENCIA_HANDLE_MAGIC, kSize, FakeDriver::kFirstKind, 1, nullptr},
         "não está aberta"},
        {"unknown kind", {CONFERENCIA_HANDLE_MAGIC, kSize, 999, 1, &native},
         "Tipo de conexão com o banco de dados desconhecido: 999"},
        {"older, smaller layout", {CONFERENCIA_HANDLE_MAGIC, 8, FakeDriver::kFirstKind, 1, &native}, "é menor que o desta versão"},
        {"not a handle", {0, kSize, FakeDriver::kFirstKind, 1, &native},
         "Identificador de conexão com o banco de dados inválido"},
    };
    for (auto &c : cases) {
        db.attachHandle(&handle);
        try {
            db.attachHandle(&c.h);
            ADD_FAILURE() << c.name;
        } catch (const DbError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_FALSE(db.connected()) << c.name;
        EXPECT_EQ(db.params().value("LANGUAGE"), "2") << c.name;
    }
    EXPECT_THROW(db.attachHandle(nullptr), DbError);
}

TEST_F(DatabaseTest, ParametersCannotChangeWhileAHandleIsAttached) {
    Database db("Data_Base", "FAKE");
    db.attachHandle(&handle);
    EXPECT_THROW(db.setParams(ConnectionParams({"A=1"})), DbError);
    // Closing lets go of the attached handle, after which the same parameters are accepted.
    db.close();
    db.setParams(ConnectionParams({"A=1"}));
    EXPECT_EQ(db.params().value("A"), "1");
}

TEST_F(DatabaseTest, ClosingClosesEveryOpenQueryFirst) {
    Database db("Data_Base", "FAKE");
    // Neither query names a connection, yet both open on this one, as the count of 2 shows.
    Query a, b;
    a.setSqlText("select a");
    b.setSqlText("select b");
    a.open();
    b.open();
    EXPECT_EQ(db.openQueryCount(), 2u);
    db.close();
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
    EXPECT_EQ(db.openQueryCount(), 0u);
}

TEST_F(DatabaseTest, ASecondSessionRepeatsTheOwnLoginAndItsSetupRunsOnTheNewSession) {
    Database db("Data_Base", "FAKE");
    ConnectionParams params;
    params.append("USER NAME=conf");
    db.setParams(params);
    std::vector<std::string> setUp;
    // Records the name of the connection passed in, to tell whether the setup ran on the first
    // session or on the second.
    db.setAfterConnect([&](Database &sender) { setUp.push_back(sender.name()); });
    EXPECT_EQ(db.openSecondSession("Second"), nullptr) << "nothing to repeat before the first login";

    db.open();
    const auto second = db.openSecondSession("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->connected());
    EXPECT_EQ(Database::find("second"), second.get());
    EXPECT_EQ(second->params().valueOr("USER NAME", ""), "conf");
    // One login for the first session and one for the second.
    EXPECT_EQ(driver->server->logins, 2);
    EXPECT_EQ(setUp, (std::vector<std::string>{"Data_Base", "Second"}));

    // With data private to each login, a second session would see another database, so none is
    // made and no login is tried: the count stays at 2.
    driver->sharedData = false;  // a private in-memory database
    EXPECT_EQ(db.openSecondSession("Third"), nullptr);
    EXPECT_EQ(driver->server->logins, 2);

    driver->sharedData = true;
    db.attachHandle(&handle);  // a host's connection: no login to repeat
    EXPECT_EQ(db.openSecondSession("Third"), nullptr);
}
