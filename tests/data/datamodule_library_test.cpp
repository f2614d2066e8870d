#include <gtest/gtest.h>

#include "data/datamodule_library.h"
#include "data/session_routines.h"
#include "demo_fixture.h"
#include "platform/db/embedded/embedded_odbc_driver.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using namespace conferencia;

namespace {

std::unique_ptr<data::TDataModule_Library> ownLoginModule(data::Settings settings, const std::string &defaultCompany,
                                                          bool withCompanyLine = true) {
    const auto &f = conferencia::testing::demoFixture();
    auto module = std::make_unique<data::TDataModule_Library>(settings, f.folder, [](const std::exception &) {});
    auto params = data::TDataModule_Library::designTimeParams(settings);
    db::ConnectionParams chosen;
    for (const auto &line : params.lines())
        if (line.rfind("DEFAULT COMPANY=", 0) != 0) chosen.append(line);
    if (withCompanyLine) chosen.append("DEFAULT COMPANY=" + defaultCompany);
    module->Database1().setParams(chosen);
    return module;
}

}  // namespace

TEST(OwnLogin, MakesTheDefaultCompanyCurrentOrCompanyOne) {
    const auto &settings = conferencia::testing::demoFixture().settings;
    struct Case {
        const char *name;
        const char *value;
        bool present;
        int expected;
    } cases[] = {{"seven", "7", true, 7}, {"missing", "", false, 1}, {"empty", "", true, 1}, {"not a number", "x", true, 1}};
    for (const auto &c : cases) {
        auto module = ownLoginModule(settings, c.value, c.present);
        EXPECT_EQ(data::EmpresaAtual(), c.expected) << c.name;
        EXPECT_FALSE(module->Database1().attached()) << c.name;
    }
}

// "odbc" in the settings: the own login goes through ODBC (the SQLite ODBC
// driver with the server extension on the demo database), with the role,
// the language settings and the company as by the embedded driver.
TEST(OwnLogin, AnOdbcConnectionStringInTheSettingsLogsInThroughOdbc) {
    db::registerOdbcDriver();
    data::Settings settings = conferencia::testing::demoFixture().settings;
    settings.set(data::Settings::kServerName, "/nao/existe.db");
    settings.set(data::Settings::kOdbcConnection,
                 std::string("Driver=") + CONFERENCIA_SQLITE_ODBC_DRIVER + ";Database=" +
                     conferencia::testing::copyOfDemoDatabase("own-odbc.db") + ";LoadExt=" + CONFERENCIA_SERVER_EXTENSION);
    const auto params = data::TDataModule_Library::designTimeParams(settings);
    EXPECT_EQ(params.valueOr("SERVER NAME", "none"), "none");
    EXPECT_EQ(params.valueOr("ODBC CONNECTION", ""), *settings.value(data::Settings::kOdbcConnection));

    {
        auto module = ownLoginModule(settings, "4");
        EXPECT_EQ(module->Database1().driverName(), "ODBC");
        EXPECT_EQ(data::EmpresaAtual(), 4);
    }
    settings.set(data::Settings::kRolePassword, "errada");
    auto module = ownLoginModule(settings, "3");
    db::Query q("data_base");
    q.setSqlText("select 1 from dual");
    try {
        q.open();
        ADD_FAILURE() << "the role must be refused";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), 1979) << e.what();
        EXPECT_EQ(std::string(e.what()).find("errada"), std::string::npos) << "the password never shows";
    }
}

TEST(OwnLogin, TheDefaultCompanyReadsWithTheLibrarysDecimalSeparator) {
    const db::ConnectionParams p({"DEFAULT COMPANY=2,0"});
    EXPECT_EQ(data::TDataModule_Library::defaultCompany(p, ','), 2.0);
    EXPECT_EQ(data::TDataModule_Library::defaultCompany(p, '.'), 1.0);
    EXPECT_EQ(data::TDataModule_Library::defaultCompany(db::ConnectionParams({"DEFAULT COMPANY=2.5"}), ','), 1.0);
}

TEST(OwnLogin, AWrongRolePasswordFailsTheAccessButTheConnectionStaysLoggedIn) {
    data::Settings settings = conferencia::testing::demoFixture().settings;
    settings.set(data::Settings::kRolePassword, "errada");
    auto module = ownLoginModule(settings, "3");
    db::Query q("data_base");
    q.setSqlText("select 1 from dual");
    try {
        q.open();
        ADD_FAILURE() << "the role must be refused";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), 1979);
        EXPECT_NE(e.message().find("NORVA_USER"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find("errada"), std::string::npos) << "the password never shows";
    }
    EXPECT_TRUE(module->Database1().connected());
    EXPECT_EQ(data::EmpresaAtual(), 0) << "the later steps did not run";
}

TEST(OwnLogin, RolePasswordsWithSpecialCharactersNeitherBreakNorChangeTheStatement) {
    // The demo fixture's role password holds a quote, a semicolon and "--".
    auto module = ownLoginModule(conferencia::testing::demoFixture().settings, "2");
    EXPECT_EQ(data::EmpresaAtual(), 2);

    for (const char *bad : {"with \"double\" quotes", "line\nbreak", ""}) {
        try {
            data::TDataModule_Library::roleStatement(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument &e) {
            if (*bad) EXPECT_EQ(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
}

TEST(OwnLogin, AWrongLoginIsRefusedLikeTheServerDoes) {
    data::Settings settings = conferencia::testing::demoFixture().settings;
    settings.set(data::Settings::kPassword, "outra");
    auto module = ownLoginModule(settings, "1");
    try {
        data::EmpresaAtual();
        ADD_FAILURE();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), "ORA-01017: invalid username/password; logon denied");
    }
    EXPECT_FALSE(module->Database1().connected());
}

TEST(OwnLogin, SetEmpresaChangesTheSessionsCompany) {
    auto module = ownLoginModule(conferencia::testing::demoFixture().settings, "1");
    module->SetEmpresa(4);
    EXPECT_EQ(data::EmpresaAtual(), 4);
}

// A second session of the own login (the export runs two tabs at once) is
// set up as the first: same company, same language settings.
TEST(OwnLogin, ASecondSessionGetsTheSameCompanyAndLanguageSettings) {
    auto module = ownLoginModule(conferencia::testing::demoFixture().settings, "7");
    module->Database1().connection();
    const auto second = module->Database1().openSecondSession("second session");
    ASSERT_NE(second, nullptr);
    db::Query q("second session");
    q.setSqlText("select norva.pkg_norva.get_empresa() empresa, to_char(date '2001-03-05') dia from dual");
    q.open();
    EXPECT_EQ(q.fieldByName("empresa").asFloat(), 7);
    EXPECT_EQ(q.fieldByName("dia").asString(), "05/03/2001");
}

// A module whose connection will be a host's forgets the passwords of an own
// login: none is left in its settings or its parameter list, and a login
// attempted after that is refused as one without a password is.
TEST(OwnLogin, ForgottenSecretsLeaveNoPasswordAndNoLogin) {
    const auto &f = conferencia::testing::demoFixture();
    data::TDataModule_Library module(f.settings, f.folder, [](const std::exception &) {});
    ASSERT_FALSE(module.Database1().params().valueOr("PASSWORD", "").empty());
    module.forgetSecrets();
    for (const char *key : {data::Settings::kRolePassword, data::Settings::kPassword, data::Settings::kOdbcConnection})
        EXPECT_FALSE(module.settings().value(key).has_value()) << key;
    EXPECT_EQ(module.Database1().params().value("PASSWORD"), "");
    EXPECT_EQ(module.Database1().params().value("USER NAME"), f.settings.value(data::Settings::kUserName));
    try {
        module.Database1().open();
        ADD_FAILURE() << "logged in without the password";
    } catch (const db::DbError &e) {
        EXPECT_NE(e.message().find("ORA-01017"), std::string::npos) << e.message();
    }
}
