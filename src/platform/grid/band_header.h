#pragma once
// The caption-less band header above the column headers, and the footer
// row below the rows: strips that follow the view's columns as they are
// resized and scrolled.

#include <QWidget>

#include <functional>

class QHeaderView;

namespace conferencia::grid {

/// One band spanning every column, without caption.
class BandHeader : public QWidget {
    Q_OBJECT
public:
    BandHeader(QHeaderView *columns, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView *columns_;
};

}  // namespace conferencia::grid
