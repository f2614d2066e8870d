#include "platform/grid/band_header.h"

#include <QHeaderView>
#include <QPainter>

#include "platform/grid/grid_style.h"

namespace conferencia::grid {

BandHeader::BandHeader(QHeaderView *columns, QWidget *parent) : QWidget(parent), columns_(columns) {
    setFont(style::gridFont());
    connect(columns_, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(columns_, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(columns_, &QHeaderView::sectionCountChanged, this, qOverload<>(&QWidget::update));
}

QSize BandHeader::sizeHint() const { return {100, fontMetrics().height() + 6}; }

void BandHeader::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    int left = columns_->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x() - columns_->offset();
    int width = columns_->length();
    if (width <= 0) return;
    QRect band(left, 0, width, height());
    p.fillRect(band, style::kHeader);
    p.setPen(QColor(0xFF, 0xFF, 0xF4));
    p.drawLine(band.topLeft(), band.topRight());
    p.drawLine(band.topLeft(), band.bottomLeft());
    p.setPen(QColor(0xA0, 0xA0, 0x8A));
    p.drawLine(band.bottomLeft(), band.bottomRight());
    p.drawLine(band.topRight(), band.bottomRight());
}

}  // namespace conferencia::grid
