#pragma once
// Qt's own dialogs and controls (file and print dialogs, the standard
// context menus of edit fields, button captions) in Brazilian Portuguese,
// like every text of our own, and the regional format of the library's
// windows - without changing either for a host's own windows.
//
// Qt keeps both process-wide: the translators on the application object,
// the default locale in QLocale. A host with its own QApplication keeps its
// own: the library gives its windows their locale one by one (Application
// adopts them) and installs Qt's translations only for the time it is at
// work (QtTranslationScope). The library's own application object (a host
// without Qt) gets both for good.

#include <QLocale>

namespace conferencia::ui {

/// Installs Qt's translations into the running application object for good:
/// those of the system's locale where present, then Brazilian Portuguese
/// above them. Does nothing without an application object, and nothing the
/// second time (a host may load the library more than once). Returns whether
/// the Brazilian Portuguese translation is installed.
bool installQtTranslations();

/// Qt's translations (as installQtTranslations()) installed while the
/// scope lives: an entry point, an event handler of a library window and all
/// the dialogs it runs. Scopes nest; the outermost one removes the
/// translations again, so that the host's own dialogs speak the host's
/// language afterwards. Does nothing where they are installed for good or no
/// application object runs.
class QtTranslationScope {
public:
    QtTranslationScope();
    ~QtTranslationScope();
    QtTranslationScope(const QtTranslationScope &) = delete;
    QtTranslationScope &operator=(const QtTranslationScope &) = delete;

    /// Whether Qt's translations are installed right now.
    static bool active();

private:
    bool counted_ = false;
};

/// The regional format of the library's windows: the application's default
/// locale, except where no regional settings are in effect (the "C" locale
/// of a machine or service without a language set), where numbers are shown
/// as in Brazil (1.234,56) rather than as in C (1,234.56).
QLocale libraryLocale();

/// Makes libraryLocale() the default locale of the process: only for the
/// library's own application object, never for a host's.
void useBrazilianFormatsWithoutRegionalSettings();

}  // namespace conferencia::ui
