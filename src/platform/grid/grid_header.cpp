/*
 * Swaps the two sort arrows after Qt has filled in a section's style option, so that painting and
 * sortArrow() go through the same override.
 */
#include "platform/grid/grid_header.h"

#include <QStyleOptionHeader>

namespace conferencia::grid {

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The else matters: two separate ifs would turn SortDown into SortUp and straight back again.
    if (option->sortIndicator == QStyleOptionHeader::SortDown) option->sortIndicator = QStyleOptionHeader::SortUp;
    else if (option->sortIndicator == QStyleOptionHeader::SortUp) option->sortIndicator = QStyleOptionHeader::SortDown;
}

QStyleOptionHeader::SortIndicator GridHeader::sortArrow(int logicalIndex) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return option.sortIndicator;
}

}  // namespace conferencia::grid
