#pragma once
// The footer row under a result grid: one cell per column, aligned with
// the column headers, showing each column's footer text.

#include <QWidget>

#include <functional>

class QHeaderView;

namespace conferencia::grid {

class FooterBar : public QWidget {
    Q_OBJECT
public:
    /// `text(column)` gives the footer text of a column ("" for none).
    FooterBar(QHeaderView *columns, std::function<QString(int)> text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView *columns_;
    std::function<QString(int)> text_;
};

}  // namespace conferencia::grid
