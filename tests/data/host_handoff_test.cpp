#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/datamodule_library.h"
#include "data/host_handoff.h"
#include "data/session_routines.h"
#include "host_session.h"
#include "platform/db/db_error.h"

using namespace conferencia;
using conferencia::testing::HostSession;

namespace {

class HostHandoffTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto &f = conferencia::testing::demoFixture();
        host = std::make_unique<HostSession>(f.databasePath);
        host->database().startTransaction();
        module = std::make_unique<data::TDataModule_Library>(f.settings, f.folder, [](const std::exception &) {});
    }
    void TearDown() override {
        module.reset();
        host->database().rollback();
    }
    std::unique_ptr<HostSession> host;
    std::unique_ptr<data::TDataModule_Library> module;
};

}  // namespace

TEST_F(HostHandoffTest, RowsBecomeTheParameterListInPositionOrderAndAreDeleted) {
    host->writeRow("*BDE*USER NAME", "ana", 2);
    host->writeRow("*BDE*LANGUAGE", "2", 1);
    host->writeRow("*BDE*X*BDE*Y", "1", 3);
    host->writeRow("*BDE*URL", "a=b", 4);
    host->writeRow("*BDE*MEMO", "linha 1\r\nlinha 2", 5);
    host->writeRow("*BDE*LANGUAGE", "3", 6);
    host->writeRow("OTHER", "kept", 7);

    data::attachToHost(*module, host->handle());

    const std::vector<std::string> expected = {"LANGUAGE=2", "USER NAME=ana", "XY=1",       "URL=a=b",
                                               "MEMO=linha 1", "linha 2",     "LANGUAGE=3"};
    EXPECT_EQ(module->Database1().params().lines(), expected);
    EXPECT_EQ(module->siLangDispatcher_Main().activeLanguage(), 2) << "the lower position wins the lookup";
    EXPECT_TRUE(module->Database1().attached());
    EXPECT_EQ(host->count("select count(*) from norva.norva_session where name like '*BDE*%'"), 0);
    EXPECT_EQ(host->count("select count(*) from norva.norva_session"), 1) << "other rows are neither read nor deleted";
    // The connection is the host's: no password of an own login stays in its process.
    for (const char *key : {data::Settings::kRolePassword, data::Settings::kPassword, data::Settings::kOdbcConnection})
        EXPECT_FALSE(module->settings().value(key).has_value()) << key;
}

TEST_F(HostHandoffTest, LanguageNumberRules) {
    struct Case {
        const char *name;
        const char *value;  // nullptr: no LANGUAGE row
        int expected;
    } cases[] = {{"Spanish", "2", 2}, {"out of range kept", "9", 9}, {"not a number", "dois", 1},
                 {"empty", "", 1},    {"absent", nullptr, 1},      {"English", "3", 3}};
    for (const auto &c : cases) {
        if (c.value) host->writeRow("*BDE*LANGUAGE", c.value, 1);
        data::attachToHost(*module, host->handle());
        EXPECT_EQ(module->siLangDispatcher_Main().activeLanguage(), c.expected) << c.name;
    }
}

TEST_F(HostHandoffTest, WithoutRowsTheListBecomesEmpty) {
    module->Database1().setParams(db::ConnectionParams({"LANGUAGE=3"}));
    data::attachToHost(*module, host->handle());
    EXPECT_TRUE(module->Database1().params().empty());
    EXPECT_EQ(module->siLangDispatcher_Main().activeLanguage(), 1);
}

TEST_F(HostHandoffTest, TheLibraryWorksInTheHostsSessionWithoutItsOwnLogin) {
    host->run("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(3); END;");
    data::attachToHost(*module, host->handle());
    EXPECT_EQ(data::EmpresaAtual(), 3) << "no after-connect: the host's company stands";

    // Another connection sees none of the host's uncommitted session rows.
    host->writeRow("*BDE*LANGUAGE", "2", 1);
    HostSession other(conferencia::testing::demoFixture().databasePath, "OTHER_HOST");
    EXPECT_EQ(other.count("select count(*) from norva.norva_session"), 0);
    EXPECT_EQ(host->count("select count(*) from norva.norva_session"), 1);
}

TEST_F(HostHandoffTest, ABadHandleLeavesTheConnectionClosedWithItsList) {
    module->Database1().setParams(db::ConnectionParams({"LANGUAGE=3"}));
    conferencia_db_handle closed = *host->handle();
    closed.open = 0;
    EXPECT_THROW(data::attachToHost(*module, &closed), db::DbError);
    EXPECT_FALSE(module->Database1().connected());
    EXPECT_EQ(module->Database1().params().value("LANGUAGE"), "3");
}

TEST_F(HostHandoffTest, AFailingDeletionLeavesTheConnectionAttachedWithItsPreviousListAndTheRows) {
    module->Database1().setParams(db::ConnectionParams({"LANGUAGE=3"}));
    module->siLangDispatcher_Main().setActiveLanguage(3);
    host->writeRow("*BDE*LANGUAGE", "2", 1);
    // The session may read its rows but not delete them.
    auto *native = static_cast<sqlite3 *>(host->handle()->native);
    ASSERT_EQ(sqlite3_exec(native,
                           "CREATE TEMP TRIGGER no_delete BEFORE DELETE ON NORVA__NORVA_SESSION "
                           "BEGIN SELECT RAISE(ABORT, 'ORA-01031: insufficient privileges'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    try {
        data::attachToHost(*module, host->handle());
        ADD_FAILURE() << "the deletion must fail";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), 1031);
    }
    EXPECT_TRUE(module->Database1().attached());
    EXPECT_EQ(module->Database1().params().value("LANGUAGE"), "3");
    EXPECT_EQ(module->siLangDispatcher_Main().activeLanguage(), 3);
    EXPECT_EQ(host->count("select count(*) from norva.norva_session"), 1);
}
