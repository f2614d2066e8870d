#pragma once
// The user's own preferences (grid layouts, the last export folder) kept in
// the settings file between sessions. A preference is never a reason to
// stop: a file that cannot be read or written is left as it is, and what
// went wrong is handed back for the caller's log.

#include <functional>
#include <optional>
#include <string>

namespace conferencia::data {

class Settings;

/// What went wrong, in the user's words; empty when nothing did.
using SettingsProblem = std::string;

/// The value of `key` in the user's settings file, if the file can be read.
std::optional<std::string> userSetting(const std::string &key, SettingsProblem *problem = nullptr);

/// Reads the user's settings file, lets `change` alter it and, when it says
/// it changed anything, writes only the lines it touched; a missing file is
/// created (with its secrets, as the command makes them).
SettingsProblem updateUserSettings(const std::function<bool(Settings &)> &change);

/// Keeps `value` under `key`, writing the file only when it differs.
SettingsProblem keepUserSetting(const std::string &key, const std::string &value);

}  // namespace conferencia::data
