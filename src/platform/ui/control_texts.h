#pragma once
// The built-in texts of our own grid and editor controls, translatable by
// identifier. The application installs a source (the translation file's
// selected language); without one, or for an identifier the source does not
// know, every control shows its built-in text.

#include <QString>

#include <functional>
#include <optional>

namespace conferencia::ui {

using ControlTextSource = std::function<std::optional<QString>(const char *identifier)>;

/// Installs the source of translations; an empty function removes it.
void setControlTextSource(ControlTextSource source);

/// The text of a control text identifier: its translation when the source
/// has one, else `builtIn`.
QString controlText(const char *identifier, const QString &builtIn);

}  // namespace conferencia::ui
