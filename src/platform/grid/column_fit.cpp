#include "platform/grid/column_fit.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/grid/result_model.h"

namespace conferencia::grid {

int widestCellText(const ResultModel &model, int column, const QFontMetrics &metrics, int sampled) {
    const ResultTable &table = model.table();
    const size_t rows = table.rowCount();
    if (rows == 0 || column < 0 || column >= model.columnCount()) return 0;
    const auto c = static_cast<size_t>(column);
    const size_t step = sampled > 0 && rows > static_cast<size_t>(sampled) ? rows / static_cast<size_t>(sampled) : 1;
    // Measuring is dear and counting characters cheap: the longest texts
    // (in characters) are measured, a few of them, since narrow and wide
    // letters differ.
    constexpr size_t kMeasured = 16;
    std::array<std::pair<size_t, size_t>, kMeasured> longest{};  // length, view row
    size_t kept = 0;
    auto consider = [&](size_t row) {
        const size_t length = QString::fromStdString(table.text(row, c)).size();
        if (kept < kMeasured) {
            longest[kept++] = {length, row};
            return;
        }
        auto shortest = std::min_element(longest.begin(), longest.end());
        if (length > shortest->first) *shortest = {length, row};
    };
    for (size_t row = 0; row < rows; row += step) consider(row);
    if ((rows - 1) % step != 0) consider(rows - 1);
    int widest = 0;
    for (size_t i = 0; i < kept; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(model.cellText(static_cast<int>(longest[i].second), column)));
    return widest;
}

}  // namespace conferencia::grid
