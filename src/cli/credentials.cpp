#include "credentials.h"

#include <iostream>

namespace conferencia::cli {

data::Settings settingsWithSecrets() {
    const std::string path = data::Settings::defaultPath();
    std::vector<std::string> warnings;
    std::optional<data::Settings> existing = data::Settings::read(path, &warnings);
    for (const auto &warning : warnings) std::cerr << warning << '\n';
    if (!existing) {
        data::Settings settings;
        settings.ensureSecrets();
        settings.create(path);
        std::cerr << "Configurações criadas em " << path << " (senhas novas, só para este usuário)\n";
        return settings;
    }
    // An existing file is never rewritten: secrets made up now would not
    // match the databases made with the ones it should hold.
    const auto missing = existing->missingSecrets();
    if (!missing.empty()) {
        std::string keys;
        for (const auto &key : missing) keys += (keys.empty() ? "" : ", ") + key;
        throw data::SettingsError("o arquivo de configurações " + path + " não tem " + keys +
                                  "; acrescente-as (ou apague o arquivo para criar um novo, com senhas novas)");
    }
    if (!existing->value(data::Settings::kUserName)) existing->set(data::Settings::kUserName, "conferencia");
    return *existing;
}

}  // namespace conferencia::cli
