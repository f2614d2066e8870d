#pragma once
// Translation of the grid and editor controls' own texts, read from the
// optional "traducaodevexpress.ini" beside the host's executable.
//
// The file is INI: every section named by a number (a locale identifier) is
// one language, in file order; "Custom Resource Strings" holds extra texts
// and is no language; keys are text identifiers, values their translations.
// The language at position 1 (the second language section) is selected,
// clamped to the last one; a file without language sections selects none.
// Written on Windows, the file is UTF-8 (with or without the BOM),
// Windows-1252 ("ANSI": without a mark and not well-formed UTF-8) or UTF-16
// with its mark, as text::decodeTextFile reads them; lines end in CRLF or LF.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace conferencia::data {

class ControlTextTranslation {
public:
    static constexpr const char *kFileName = "traducaodevexpress.ini";

    /// Parses a file. Throws std::runtime_error for an unreadable file, one
    /// text::decodeTextFile refuses (UTF-32, UTF-16 without a mark, not what
    /// its mark says), or a
    /// section whose name is neither a number nor "Custom Resource Strings";
    /// then nothing changes.
    void load(const std::string &path);

    bool active() const { return selected_ >= 0; }
    /// The selected language's locale identifier, or -1.
    long selectedLocale() const;
    size_t languageCount() const { return languages_.size(); }

    /// The translation of a control text identifier in the selected
    /// language, when there is one.
    std::optional<std::string> text(const std::string &identifier) const;

private:
    struct Language {
        long locale = 0;
        std::map<std::string, std::string> texts;
    };
    std::vector<Language> languages_;
    int selected_ = -1;
};

}  // namespace conferencia::data
