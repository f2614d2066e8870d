#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "data/datamodule_library.h"
#include "data/host_handoff.h"
#include "data/session_routines.h"
#include "host_session.h"

using namespace conferencia;

namespace {

class SessionRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto &f = conferencia::testing::demoFixture();
        host = std::make_unique<conferencia::testing::HostSession>(copyOfDemoDatabase("routines.db"));
        module = std::make_unique<data::TDataModule_Library>(f.settings, f.folder, [](const std::exception &) {});
        data::attachToHost(*module, host->handle());
    }
    static std::string copyOfDemoDatabase(const std::string &name) { return conferencia::testing::copyOfDemoDatabase(name); }
    std::unique_ptr<conferencia::testing::HostSession> host;
    std::unique_ptr<data::TDataModule_Library> module;
};

double localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return db::toDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace

TEST_F(SessionRoutinesTest, CompanyNamesInCapitalsAccentsIncluded) {
    host->run("update norva_fis.empresa set razao_social = 'Indústria de Alimentos Paraná Ltda' where codigo_empresa = 1");
    EXPECT_EQ(data::NomeEmpresa(1), "INDÚSTRIA DE ALIMENTOS PARANÁ LTDA");
    EXPECT_EQ(data::NomeEmpresa(999), "") << "an unknown company";
}

TEST_F(SessionRoutinesTest, AllCompaniesWithoutAskingTheServer) {
    module->Database1().close();
    module->Database1().setParams(db::ConnectionParams({"SERVER NAME=/nonexistent/x.db"}));
    EXPECT_EQ(data::NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(data::NomeEmpresa(-3), "<Todas>");
    EXPECT_FALSE(module->Database1().connected()) << "no statement reached the server";
}

TEST_F(SessionRoutinesTest, CurrentCompanyIsZeroWhenTheSessionHasNone) {
    EXPECT_EQ(data::EmpresaAtual(), 0);
    host->run("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(2); END;");
    EXPECT_EQ(data::EmpresaAtual(), 2);
}

TEST_F(SessionRoutinesTest, ServerClockIsTheServersNotTheComputers) {
    host->run("update norva.configuracao_servidor set ajuste_relogio_segundos = 0");
    EXPECT_NEAR(data::DataHoraServidor(), localNow(), 5.0 / 86400);
    host->run("update norva.configuracao_servidor set ajuste_relogio_segundos = 36000");
    EXPECT_NEAR(data::DataHoraServidor() - localNow(), 10.0 / 24, 5.0 / 86400);
    const double t = data::DataHoraServidor();
    EXPECT_NEAR(t * 86400, std::round(t * 86400), 1e-3) << "whole seconds";
}

TEST(UpperLatin, CapitalisesAccentedLettersAndLeavesTheRest) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"Indústria do Paraná", "INDÚSTRIA DO PARANÁ"},
        {"ação, coração, pão", "AÇÃO, CORAÇÃO, PÃO"},
        {"êxito à vista; über", "ÊXITO À VISTA; ÜBER"},
        {"já ÚNICO", "JÁ ÚNICO"},
        {"10 ÷ 2 = 5 ÿ €", "10 ÷ 2 = 5 ÿ €"},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(data::toUpperLatin(c.in), c.out) << c.in;
}
