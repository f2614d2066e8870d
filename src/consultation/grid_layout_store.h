#pragma once
// The consultation's grid layouts kept in the user's settings file, one
// line per tab ("layout_grade_<tab>=..."), so that widths, order, hidden
// columns and sort come back in the next session. A layout equal to the
// default has no line: "Restaurar layout padrão" drops it at the next save.

#include <string>
#include <utility>
#include <vector>

namespace conferencia::data { class Settings; }
namespace conferencia::grid { class ResultGrid; }

namespace conferencia::consultation {

using NamedGrids = std::vector<std::pair<std::string, grid::ResultGrid *>>;

/// The settings key of the grid of tab `name`.
std::string gridLayoutKey(const std::string &name);

/// Gives each grid the layout kept for it in `settings`; a grid without a
/// line, or with one this version cannot read, keeps its default.
void restoreGridLayouts(const data::Settings &settings, const NamedGrids &grids);
/// Puts each grid's layout into `settings`: a line for those that differ
/// from their default, none for the others. Only keys whose value changes
/// are set or removed, so saving rewrites no other line. True when
/// anything changed.
bool storeGridLayouts(data::Settings &settings, const NamedGrids &grids);

/// restoreGridLayouts from the settings file; a file that is missing or
/// cannot be read leaves the defaults (the file is left as it is).
void loadGridLayouts(const NamedGrids &grids);
/// storeGridLayouts into the settings file, written only when a line
/// changes; a missing file is created when a layout needs a line. A file
/// that cannot be read or written is left as it is (logged): losing a
/// column width is no reason to stop closing the window.
void saveGridLayouts(const NamedGrids &grids);

}  // namespace conferencia::consultation
