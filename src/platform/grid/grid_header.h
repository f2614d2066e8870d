#pragma once
// The column header of a result grid. Qt hands the style a "sort down"
// indicator for an ascending order; the desktops draw that as a downward
// arrow, while the convention users know is an upward arrow for ascending
// (smallest on top). The header turns the indicator round.

#include <QHeaderView>

namespace conferencia::grid {

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    /// The indicator the style draws for `logicalIndex` (SortUp when the
    /// column is sorted ascending); public so tests can read it.
    QStyleOptionHeader::SortIndicator sortArrow(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
};

}  // namespace conferencia::grid
