#include "own_login.h"

#include <filesystem>
#include <iostream>

#include "cli/arguments.h"
#include "cli/credentials.h"
#include "cli/input_files.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/embedded_odbc_driver.h"

namespace conferencia::cli {

std::optional<LoginTarget> optionalLoginTarget(const Arguments &a) {
    auto file = a.value("database");
    auto odbc = a.value("odbc");
    if (file && odbc) throw UsageError("dê --database ou --odbc, não os dois");
    if (odbc && odbc->empty()) throw UsageError("--odbc espera uma cadeia de conexão ODBC");
    if (!file && !odbc) return std::nullopt;
    // Just one of the two was given here. OwnLogin decides by whether odbcConnection is empty, so
    // an empty --database still takes the file branch and is reported there.
    return LoginTarget{file.value_or(""), odbc.value_or("")};
}

LoginTarget requiredLoginTarget(const Arguments &a) {
    auto target = optionalLoginTarget(a);
    if (!target) throw UsageError("falta --database ARQUIVO ou --odbc CONEXÃO");
    return *target;
}

OwnLogin::OwnLogin(const LoginTarget &target, long long company) {
    data::Settings settings;
    if (target.odbcConnection.empty()) {
        requireDatabaseFile(target.databaseFile,
                            "(crie um com: conferencia demo-db --saida " + pathForMessage(target.databaseFile) + ")");
        db::registerEmbeddedDriver();
        settings = settingsWithSecrets();
        settings.set(data::Settings::kServerName, target.databaseFile);
        settings.set(data::Settings::kOdbcConnection, "");
    } else {
        db::registerOdbcDriver();
        settings = settingsWithSecrets();
        settings.set(data::Settings::kOdbcConnection, target.odbcConnection);
    }
    module_ = std::make_unique<data::TDataModule_Library>(
        settings, std::filesystem::current_path().string(),
        [](const std::exception &e) { std::cerr << e.what() << '\n'; });
    auto params = data::TDataModule_Library::designTimeParams(settings);
    params.set("DEFAULT COMPANY", std::to_string(company));
    module_->Database1().setParams(params);
}

}  // namespace conferencia::cli
