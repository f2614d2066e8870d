#include "platform/grid/grid_layout.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <QUrl>

#include <algorithm>

#include "platform/grid/result_grid.h"

namespace conferencia::grid {
namespace {

constexpr int kMinWidth = 12;
constexpr int kMaxWidth = 2000;
const QLatin1String kHidden("oculta");

QString encoded(const QString &field) { return QString::fromLatin1(QUrl::toPercentEncoding(field)); }
QString decoded(const QString &text) { return QUrl::fromPercentEncoding(text.toLatin1()); }

int columnOf(const ResultGrid &grid, const QString &field) {
    const auto &columns = grid.columns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].fieldName.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

GridLayout captureLayout(const ResultGrid &grid) {
    GridLayout layout;
    for (int logical : grid.columnOrder())
        layout.columns.push_back({grid.columns().at(static_cast<size_t>(logical)).fieldName, grid.columnWidth(logical),
                                  grid.isColumnHidden(logical)});
    for (const SortKey &k : grid.sortKeys()) layout.sort.push_back({grid.columns().at(k.column).fieldName, k.ascending});
    return layout;
}

GridLayout defaultLayout(const ResultGrid &grid) {
    GridLayout layout;
    for (size_t c = 0; c < grid.columns().size(); ++c)
        layout.columns.push_back({grid.columns()[c].fieldName, grid.defaultColumnWidth(static_cast<int>(c)), false});
    return layout;
}

void applyLayout(ResultGrid &grid, const GridLayout &layout) {
    grid.restoreDefaultLayout();
    QHeaderView *header = grid.view()->horizontalHeader();
    std::vector<int> order;
    std::vector<int> hidden;
    for (const GridLayout::Column &c : layout.columns) {
        const int column = columnOf(grid, c.field);
        if (column < 0 || std::find(order.begin(), order.end(), column) != order.end()) continue;
        order.push_back(column);
        header->resizeSection(column, std::clamp(c.width, kMinWidth, kMaxWidth));
        if (c.hidden) hidden.push_back(column);
    }
    grid.setColumnOrder(order);
    // A layout that hides every column would leave nothing to click on.
    const int count = static_cast<int>(grid.columns().size());
    if (static_cast<int>(hidden.size()) >= count && !hidden.empty()) hidden.pop_back();
    for (int column : hidden) grid.setColumnHidden(column, true);
    std::vector<SortKey> keys;
    for (const GridLayout::Sort &s : layout.sort) {
        const int column = columnOf(grid, s.field);
        if (column >= 0) keys.push_back({static_cast<size_t>(column), s.ascending});
    }
    grid.setSortKeys(std::move(keys));
}

QString layoutToText(const GridLayout &layout) {
    QStringList columns;
    for (const GridLayout::Column &c : layout.columns) {
        QString item = encoded(c.field) + QLatin1Char(':') + QString::number(c.width);
        if (c.hidden) item += QLatin1Char(':') + kHidden;
        columns << item;
    }
    QStringList sort;
    for (const GridLayout::Sort &s : layout.sort)
        sort << encoded(s.field) + QLatin1Char(':') + QLatin1Char(s.ascending ? 'c' : 'd');
    return columns.join(QLatin1Char(',')) + QLatin1Char('|') + sort.join(QLatin1Char(','));
}

std::optional<GridLayout> layoutFromText(const QString &text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('|'));
    if (parts.size() != 2 || parts[0].isEmpty()) return std::nullopt;
    GridLayout layout;
    for (const QString &item : parts[0].split(QLatin1Char(','))) {
        const QStringList f = item.split(QLatin1Char(':'));
        if (f.size() < 2 || f.size() > 3 || f[0].isEmpty()) return std::nullopt;
        bool ok = false;
        const int width = f[1].toInt(&ok);
        if (!ok || width <= 0) return std::nullopt;
        if (f.size() == 3 && f[2] != kHidden) return std::nullopt;
        layout.columns.push_back({decoded(f[0]), width, f.size() == 3});
    }
    if (!parts[1].isEmpty()) {
        for (const QString &item : parts[1].split(QLatin1Char(','))) {
            const QStringList f = item.split(QLatin1Char(':'));
            if (f.size() != 2 || f[0].isEmpty() || (f[1] != QLatin1String("c") && f[1] != QLatin1String("d"))) return std::nullopt;
            layout.sort.push_back({decoded(f[0]), f[1] == QLatin1String("c")});
        }
    }
    return layout;
}

}  // namespace conferencia::grid
