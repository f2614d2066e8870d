#pragma once
// Qt's own dialogs and controls (file and print dialogs, the standard
// context menus of edit fields, button captions) in Brazilian Portuguese,
// like every text of our own.

namespace conferencia::ui {

/// Installs Qt's translations into the running application object: those
/// of the system's locale where present, then Brazilian Portuguese above
/// them. Does nothing without an application object, and nothing the second
/// time (a host may load the library more than once). Returns whether the
/// Brazilian Portuguese translation is installed.
bool installQtTranslations();

/// Where no regional settings are in effect (the "C" locale of a machine or
/// service without a language set), numbers are shown as in Brazil
/// (1.234,56) rather than as in C (1,234.56). Regional settings that are
/// set, the system's or a host's default, are kept.
void useBrazilianFormatsWithoutRegionalSettings();

}  // namespace conferencia::ui
