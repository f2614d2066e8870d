#pragma once
// The column header of a result grid. Qt hands the style a "sort down"
// indicator for an ascending order; the desktops draw that as a downward
// arrow, while the convention users know is an upward arrow for ascending
// (smallest on top). The header turns the indicator round.
//
// Shift+click on a title does not re-sort: it is reported, so that the grid
// can add the column as a further sort key; the header then draws the
// arrows of those further keys too.

#include <QHeaderView>

#include <map>

namespace conferencia::grid {

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    /// The indicator the style draws for `logicalIndex` (SortUp when the
    /// column is sorted ascending); public so tests can read it.
    QStyleOptionHeader::SortIndicator sortArrow(int logicalIndex) const;

    /// Arrows for the sort keys after the first (the first is the header's
    /// own sort indicator).
    void setFurtherSortKeys(std::map<int, Qt::SortOrder> keys);

signals:
    /// A title was clicked with Shift held.
    void shiftClicked(int logicalIndex);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::map<int, Qt::SortOrder> furtherKeys_;
    int shiftPressed_ = -1;
};

}  // namespace conferencia::grid
