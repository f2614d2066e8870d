#include "own_login.h"

#include <filesystem>
#include <iostream>

#include "cli/arguments.h"
#include "cli/credentials.h"
#include "cli/input_files.h"
#include "platform/db/embedded/embedded_driver.h"

namespace conferencia::cli {

OwnLogin::OwnLogin(const std::string &databaseFile, long long company) {
    requireRegularFile(databaseFile, "o banco de dados",
                       "(crie um com: conferencia demo-db --out " + pathForMessage(databaseFile) + ")");
    db::registerEmbeddedDriver();
    data::Settings settings = settingsWithSecrets();
    settings.set(data::Settings::kServerName, databaseFile);
    module_ = std::make_unique<data::TDataModule_Library>(
        settings, std::filesystem::current_path().string(),
        [](const std::exception &e) { std::cerr << e.what() << '\n'; });
    auto params = data::TDataModule_Library::designTimeParams(settings);
    params.set("DEFAULT COMPANY", std::to_string(company));
    module_->Database1().setParams(params);
}

}  // namespace conferencia::cli
