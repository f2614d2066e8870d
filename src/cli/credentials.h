#pragma once
// The settings with their secrets. The file is created (random secrets,
// mode 0600) only when it does not exist, so that a demo database and the
// logins into it always agree; an existing file is read, never rewritten,
// and one that cannot be used is an error that names it. A warning goes to
// standard error when others may read it.

#include "data/settings.h"

namespace conferencia::cli {

data::Settings settingsWithSecrets();

}  // namespace conferencia::cli
