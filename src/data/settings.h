#pragma once
// The system's settings: an INI-style file of "key=value" lines, kept
// private to the user (created with mode 0600). Holds the secrets that must
// never be compiled in: the role password of an own login and the
// development login of the design-time parameter list.
//
// The file is created only when it does not exist: an existing file that
// cannot be read, is empty or damaged is reported and left as it is, since
// fresh secrets in its place would lock the user out of databases made
// with the old ones. Saving into an existing file changes only the lines of
// the keys set or removed: the user's comments, blank lines, sections, order,
// line ends and byte-order mark stay as they were.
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
#include <utility>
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
    Settings(const Settings &) = default;
    Settings(Settings &&) noexcept = default;
    Settings &operator=(const Settings &other);
    Settings &operator=(Settings &&other) noexcept;
    /// Wipes every value from memory: some are passwords.
    ~Settings();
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
    /// Sets a key; save() writes it. A key is a name without blanks at its
    /// ends, '=' or line breaks, not starting with '#', ';' or '['; a value
    /// holds no line break (save() refuses others).
    void set(const std::string &key, std::string value);
    /// Removes a key; save() drops its line.
    void remove(const std::string &key);
    /// Puts what set() and remove() changed into the file at `path`. An
    /// existing file is edited: a changed key's value is replaced on its own
    /// line (the key as spelled there, its blanks and line end kept), a
    /// removed key's line goes, a new key is added at the end with the
    /// file's line ends (sections do not change what a key means); every
    /// other byte stays. The edited file replaces the old one atomically
    /// (a temporary beside it, renamed over it) and keeps its mode, except
    /// that a file holding secrets loses the permissions of group and
    /// others; nothing is written when nothing changes. A symbolic link is
    /// followed: the file it names is replaced and the link stays. Without
    /// a file, all the settings are written to a new one (mode 0600),
    /// creating its folder. SettingsError, the file untouched and no
    /// temporary left behind, when it cannot: a file that read() refuses
    /// (damaged, a key twice...), a read-only file or folder, a key or
    /// value that would not read back.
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
    /// Wipes and removes the secrets (the passwords and the ODBC connection
    /// string) once nothing will log in with them; unlike remove(), save()
    /// does not drop their lines.
    void forgetSecrets();

private:
    void wipeAll() noexcept;
    std::string text() const;
    std::map<std::string, std::string> values_;
    // What set() and remove() did since the settings were read, in order
    // of the first change of each key; no value is a removal.
    std::vector<std::pair<std::string, std::optional<std::string>>> changes_;
};

/// A random password of printable characters, from the system's random source.
std::string randomPassword(size_t length = 20);

}  // namespace conferencia::data
