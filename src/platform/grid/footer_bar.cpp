#include "platform/grid/footer_bar.h"

#include <QHeaderView>
#include <QPainter>

#include "platform/grid/grid_style.h"

namespace conferencia::grid {

FooterBar::FooterBar(QHeaderView *columns, std::function<QString(int)> text, QWidget *parent)
    : QWidget(parent), columns_(columns), text_(std::move(text)) {
    setFont(style::gridFont());
    connect(columns_, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(columns_, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(columns_, &QHeaderView::sectionCountChanged, this, qOverload<>(&QWidget::update));
}

QSize FooterBar::sizeHint() const { return {100, fontMetrics().height() + 8}; }

void FooterBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), style::kFooter);
    const int origin = columns_->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x() - columns_->offset();
    for (int logical = 0; logical < columns_->count(); ++logical) {
        if (columns_->isSectionHidden(logical)) continue;
        QString text = text_(logical);
        if (text.isEmpty()) continue;
        QRect cell(origin + columns_->sectionPosition(logical), 1, columns_->sectionSize(logical), height() - 2);
        QRect inner = cell.adjusted(2, 1, -2, -1);
        // A sunken box per total, as the footer items of the old grids drew them.
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        p.setPen(Qt::white);
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
        p.setPen(style::kText);
        p.drawText(inner.adjusted(2, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text, Qt::ElideLeft, inner.width() - 5));
    }
}

}  // namespace conferencia::grid
