#include "consultation/grid_layout_store.h"

#include <QString>
#include <QtDebug>

#include <optional>

#include "data/settings.h"
#include "data/user_settings.h"
#include "platform/grid/grid_layout.h"
#include "platform/grid/result_grid.h"

namespace conferencia::consultation {

std::string gridLayoutKey(const std::string &name) { return "layout_grade_" + name; }

void restoreGridLayouts(const data::Settings &settings, const NamedGrids &grids) {
    for (const auto &[name, grid] : grids) {
        const std::optional<std::string> text = settings.value(gridLayoutKey(name));
        if (!text) continue;
        if (const auto layout = grid::layoutFromText(QString::fromStdString(*text))) grid::applyLayout(*grid, *layout);
    }
}

bool storeGridLayouts(data::Settings &settings, const NamedGrids &grids) {
    bool changed = false;
    for (const auto &[name, grid] : grids) {
        const std::string key = gridLayoutKey(name);
        const grid::GridLayout layout = grid::captureLayout(*grid);
        const std::optional<std::string> kept = settings.value(key);
        if (layout == grid::defaultLayout(*grid)) {
            if (kept) {
                settings.remove(key);
                changed = true;
            }
            continue;
        }
        const std::string text = grid::layoutToText(layout).toStdString();
        if (kept != text) {
            settings.set(key, text);
            changed = true;
        }
    }
    return changed;
}

void loadGridLayouts(const NamedGrids &grids) {
    try {
        if (const auto settings = data::Settings::read(data::Settings::defaultPath())) restoreGridLayouts(*settings, grids);
    } catch (const data::SettingsError &e) {
        qWarning("layouts das grades: %s", e.what());
    }
}

void saveGridLayouts(const NamedGrids &grids) {
    const data::SettingsProblem problem =
        data::updateUserSettings([&](data::Settings &settings) { return storeGridLayouts(settings, grids); });
    if (!problem.empty()) qWarning("layouts das grades: %s", problem.c_str());
}

}  // namespace conferencia::consultation
