#pragma once
// The settings with their secrets, created (randomly, privately) on first use
// so that a demo database and the logins into it always agree.

#include "data/settings.h"

namespace conferencia::cli {

data::Settings settingsWithSecrets();

}  // namespace conferencia::cli
