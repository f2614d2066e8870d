// The server's wording of a failure: asked on the shared connection only
// when it is open, never by a login of its own.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/datamodule_library.h"
#include "data/host_handoff.h"
#include "data/server_message.h"
#include "host_session.h"
#include "platform/db/embedded/embedded_odbc_driver.h"

using namespace conferencia;
using conferencia::testing::HostSession;

namespace {

std::unique_ptr<data::TDataModule_Library> moduleWith(const data::Settings &settings) {
    return std::make_unique<data::TDataModule_Library>(settings, conferencia::testing::demoFixture().folder,
                                                       [](const std::exception &) {});
}

void failingFunction(sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_error(context, "falhou", -1); }

}  // namespace

TEST(ServerMessage, WithoutASharedConnectionThereIsNothingToAsk) {
    EXPECT_FALSE(data::sharedConnectionOpen());
    EXPECT_EQ(data::serverMessage("ORA-20001: Saldo insuficiente"), std::nullopt);
    EXPECT_EQ(db::Database::find("Data_Base"), nullptr);
}

// Each settings file names a database that an own login would reach: asking
// for a wording must not log in there.
TEST(ServerMessage, AClosedConnectionIsNotLoggedIn) {
    db::registerOdbcDriver();
    const data::Settings &demo = conferencia::testing::demoFixture().settings;
    data::Settings odbc = demo;
    odbc.set(data::Settings::kOdbcConnection, std::string("Driver=") + CONFERENCIA_SQLITE_ODBC_DRIVER + ";Database=" +
                                                  conferencia::testing::copyOfDemoDatabase("message-odbc.db") +
                                                  ";LoadExt=" + CONFERENCIA_SERVER_EXTENSION);
    const struct {
        const char *name;
        const data::Settings *settings;
    } cases[] = {{"the demo database file", &demo}, {"an ODBC connection to the demo", &odbc}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto module = moduleWith(*c.settings);
        EXPECT_FALSE(data::sharedConnectionOpen());
        EXPECT_EQ(data::serverMessage("ORA-20001: Saldo insuficiente"), std::nullopt);
        EXPECT_FALSE(module->Database1().connected()) << "no login happened";
    }
}

class ServerMessageOnHost : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<HostSession>(conferencia::testing::copyOfDemoDatabase("message-host.db"));
        module = moduleWith(conferencia::testing::demoFixture().settings);
        data::attachToHost(*module, host->handle());
    }
    sqlite3 *nativeDb() { return static_cast<sqlite3 *>(host->database().connection().nativeHandle()); }

    std::unique_ptr<HostSession> host;
    std::unique_ptr<data::TDataModule_Library> module;
};

TEST_F(ServerMessageOnHost, TheServerWordsTheMessage) {
    const struct {
        const char *name;
        const char *raw;
        const char *expected;
    } cases[] = {
        {"application error after a context line", "while posting\nORA-20001: Saldo insuficiente\nORA-06512: at line 1",
         "Saldo insuficiente"},
        {"no ORA code: unchanged", "A extensão do servidor não está carregada", "A extensão do servidor não está carregada"},
        {"empty: a null answer reads as empty", "", ""},
    };
    EXPECT_TRUE(data::sharedConnectionOpen());
    for (const auto &c : cases) EXPECT_EQ(data::serverMessage(c.raw), std::optional<std::string>(c.expected)) << c.name;
}

TEST_F(ServerMessageOnHost, AMissingOrFailingFunctionGivesNothing) {
    const struct {
        const char *name;
        void (*function)(sqlite3_context *, int, sqlite3_value **);  // nullptr: removed
    } cases[] = {{"removed", nullptr}, {"failing", failingFunction}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sqlite3_create_function_v2(nativeDb(), "SRV_MENSAGEM_ERRO", 1, SQLITE_UTF8, nullptr, c.function,
                                             nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(data::serverMessage("ORA-20001: Saldo insuficiente"), std::nullopt);
        EXPECT_TRUE(module->Database1().attached()) << "the host's connection stays as it was";
    }
}
