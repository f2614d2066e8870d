#pragma once
// The system's settings: an INI-style file of "key=value" lines, kept
// private to the user (created with mode 0600). Holds the secrets that must
// never be compiled in: the role password of an own login and the
// development login of the design-time parameter list.
//
// The file is created only when it does not exist: an existing file that
// cannot be read, is empty or damaged is reported and left as it is, since
// fresh secrets in its place would lock the user out of databases made
// with the old ones.
//
// Reading takes the file as Windows editors write it: UTF-8 with or without
// the BOM, Windows-1252 ("ANSI": without a mark and not well-formed UTF-8)
// or UTF-16 with its mark (text::decodeTextFile), lines ending in CRLF or
// LF; values come back as UTF-8.
//
// Location: $CONFERENCIA_CONFIG when set, else
// $XDG_CONFIG_HOME/conferencia/conferencia.ini, else
// ~/.config/conferencia/conferencia.ini.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace conferencia::data {

/// A settings file that exists but cannot be used; what() names the file
/// and what is wrong with it, in the user's words.
struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    static constexpr const char *kRolePassword = "senha_papel";     // NORVA_USER's role password
    static constexpr const char *kUserName = "usuario";             // design-time "USER NAME"
    static constexpr const char *kPassword = "senha";               // design-time "PASSWORD"
    static constexpr const char *kServerName = "servidor";          // design-time "SERVER NAME"
    /// An own login through ODBC: the connection string ("DSN=ERP;UID=...;PWD=..."),
    /// used instead of `servidor` when set. It may hold a password: never shown.
    static constexpr const char *kOdbcConnection = "odbc";

    Settings() = default;
    /// Reads the file leniently: a missing or unreadable file gives empty
    /// settings, lines that are not "key=value" are skipped.
    static Settings load(const std::string &path);
    static Settings loadDefault() { return load(defaultPath()); }
    /// Reads the file strictly: std::nullopt when it does not exist;
    /// SettingsError when it is a folder or not a regular file, cannot be
    /// read, is empty, holds a NUL byte, a line that is not "key=value" or a
    /// key twice, or is a text text::decodeTextFile refuses (UTF-32, UTF-16
    /// without a mark, not what its mark says). A file that others may read
    /// adds a warning to `warnings`.
    static std::optional<Settings> read(const std::string &path, std::vector<std::string> *warnings = nullptr);
    static std::string defaultPath();
    /// The folder for the user's data files ($XDG_DATA_HOME/conferencia or
    /// ~/.local/share/conferencia), created when missing.
    static std::string dataFolder();

    std::optional<std::string> value(const std::string &key) const;
    void set(const std::string &key, std::string value) { values_[key] = std::move(value); }
    /// Writes the file (mode 0600), creating its folder, replacing a file
    /// that is there. SettingsError when it cannot; no temporary file is
    /// left behind.
    void save(const std::string &path) const;
    /// Writes a new file (mode 0600), creating its folder; never replaces
    /// anything: SettingsError when the path exists or cannot be written,
    /// and no temporary file is left behind.
    void create(const std::string &path) const;

    /// Fills in random passwords for the secrets that are missing; true when
    /// anything changed.
    bool ensureSecrets();
    /// The secrets' keys that have no value.
    std::vector<std::string> missingSecrets() const;

private:
    std::string text() const;
    std::map<std::string, std::string> values_;
};

/// A random password of printable characters, from the system's random source.
std::string randomPassword(size_t length = 20);

}  // namespace conferencia::data
