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
    /// Width a column needs to show `text` whole in its footer box.
    int widthFor(const QString &text) const;
    /// The full text when the footer of the column under `pos` is cut, else "".
    QString toolTipAt(const QPoint &pos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int origin() const;
    /// Where the text of a footer box goes inside the cell of a column.
    static QRect textRect(const QRect &cell);
    QHeaderView *columns_;
    std::function<QString(int)> text_;
};

}  // namespace conferencia::grid
