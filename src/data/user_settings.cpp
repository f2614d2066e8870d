#include "data/user_settings.h"

#include "data/settings.h"

namespace conferencia::data {

std::optional<std::string> userSetting(const std::string &key, SettingsProblem *problem) {
    try {
        if (const auto settings = Settings::read(Settings::defaultPath())) return settings->value(key);
    } catch (const SettingsError &e) {
        if (problem) *problem = e.what();
    }
    return std::nullopt;
}

SettingsProblem updateUserSettings(const std::function<bool(Settings &)> &change) {
    const std::string path = Settings::defaultPath();
    try {
        std::optional<Settings> existing = Settings::read(path);
        Settings settings = existing ? *existing : Settings{};
        if (!change(settings)) return {};
        if (existing) {
            settings.save(path);
        } else {
            settings.ensureSecrets();
            settings.create(path);
        }
    } catch (const SettingsError &e) {
        return e.what();
    }
    return {};
}

SettingsProblem keepUserSetting(const std::string &key, const std::string &value) {
    return updateUserSettings([&](Settings &settings) {
        if (settings.value(key) == value) return false;
        settings.set(key, value);
        return true;
    });
}

}  // namespace conferencia::data
