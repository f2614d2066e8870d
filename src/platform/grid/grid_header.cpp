#include "platform/grid/grid_header.h"

#include <QMouseEvent>
#include <QStyleOptionHeader>

namespace conferencia::grid {
namespace {

// Within this many pixels of a section's edge a press resizes the section.
constexpr int kEdgeGrip = 4;

}  // namespace

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (auto it = furtherKeys_.find(logicalIndex); it != furtherKeys_.end())
        option->sortIndicator = it->second == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    if (option->sortIndicator == QStyleOptionHeader::SortDown) option->sortIndicator = QStyleOptionHeader::SortUp;
    else if (option->sortIndicator == QStyleOptionHeader::SortUp) option->sortIndicator = QStyleOptionHeader::SortDown;
}

QStyleOptionHeader::SortIndicator GridHeader::sortArrow(int logicalIndex) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return option.sortIndicator;
}

void GridHeader::setFurtherSortKeys(std::map<int, Qt::SortOrder> keys) {
    furtherKeys_ = std::move(keys);
    viewport()->update();
}

void GridHeader::mousePressEvent(QMouseEvent *event) {
    shiftPressed_ = -1;
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) && sectionsClickable()) {
        const int x = event->position().toPoint().x();
        const int logical = logicalIndexAt(x);
        const int left = sectionViewportPosition(logical);
        const bool onEdge = logical >= 0 && (x - left < kEdgeGrip || left + sectionSize(logical) - x <= kEdgeGrip);
        if (logical >= 0 && !onEdge) {
            shiftPressed_ = logical;
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event) {
    if (shiftPressed_ >= 0) {
        const int pressed = shiftPressed_;
        shiftPressed_ = -1;
        event->accept();
        if (logicalIndexAt(event->position().toPoint().x()) == pressed) emit shiftClicked(pressed);
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

}  // namespace conferencia::grid
