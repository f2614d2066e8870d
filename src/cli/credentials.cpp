#include "credentials.h"

namespace conferencia::cli {

data::Settings settingsWithSecrets() {
    const std::string path = data::Settings::defaultPath();
    data::Settings settings = data::Settings::load(path);
    if (settings.ensureSecrets()) settings.save(path);
    return settings;
}

}  // namespace conferencia::cli
