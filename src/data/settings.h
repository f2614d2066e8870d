#pragma once
// The system's settings: an INI-style file of "key=value" lines, kept
// private to the user (created with mode 0600). Holds the secrets that must
// never be compiled in: the role password of an own login and the
// development login of the design-time parameter list.
//
// Location: $CONFERENCIA_CONFIG when set, else
// $XDG_CONFIG_HOME/conferencia/conferencia.ini, else
// ~/.config/conferencia/conferencia.ini.

#include <map>
#include <optional>
#include <string>

namespace conferencia::data {

class Settings {
public:
    static constexpr const char *kRolePassword = "senha_papel";     // NORVA_USER's role password
    static constexpr const char *kUserName = "usuario";             // design-time "USER NAME"
    static constexpr const char *kPassword = "senha";               // design-time "PASSWORD"
    static constexpr const char *kServerName = "servidor";          // design-time "SERVER NAME"

    Settings() = default;
    /// Reads the file; a missing file gives empty settings.
    static Settings load(const std::string &path);
    static Settings loadDefault() { return load(defaultPath()); }
    static std::string defaultPath();
    /// The folder for the user's data files ($XDG_DATA_HOME/conferencia or
    /// ~/.local/share/conferencia), created when missing.
    static std::string dataFolder();

    std::optional<std::string> value(const std::string &key) const;
    void set(const std::string &key, std::string value) { values_[key] = std::move(value); }
    /// Writes the file (mode 0600), creating its folder.
    void save(const std::string &path) const;

    /// Fills in random passwords for the secrets that are missing; true when
    /// anything changed.
    bool ensureSecrets();

private:
    std::map<std::string, std::string> values_;
};

/// A random password of printable characters, from the system's random source.
std::string randomPassword(size_t length = 20);

}  // namespace conferencia::data
