#include "platform/grid/footer_bar.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "platform/grid/grid_style.h"

namespace conferencia::grid {

namespace {
// The sunken box sits 2 pixels inside the cell; the text 2 and 3 pixels inside the box.
constexpr int kBoxInset = 2;
constexpr int kTextLeft = 2;
constexpr int kTextRight = 3;
}  // namespace

FooterBar::FooterBar(QHeaderView *columns, std::function<QString(int)> text, QWidget *parent)
    : QWidget(parent), columns_(columns), text_(std::move(text)) {
    setFont(style::gridFont());
    connect(columns_, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(columns_, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(columns_, &QHeaderView::sectionCountChanged, this, qOverload<>(&QWidget::update));
}

QSize FooterBar::sizeHint() const { return {100, fontMetrics().height() + 8}; }

int FooterBar::widthFor(const QString &text) const {
    return fontMetrics().horizontalAdvance(text) + 2 * kBoxInset + kTextLeft + kTextRight + 4;
}

int FooterBar::origin() const {
    return columns_->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x() - columns_->offset();
}

QRect FooterBar::textRect(const QRect &cell) {
    return cell.adjusted(kBoxInset, kBoxInset - 1, -kBoxInset, 1 - kBoxInset).adjusted(kTextLeft, 0, -kTextRight, 0);
}

QString FooterBar::toolTipAt(const QPoint &pos) const {
    const int logical = columns_->logicalIndexAt(pos.x() - origin() - columns_->offset());
    if (logical < 0) return {};
    const QString text = text_(logical);
    if (text.isEmpty()) return {};
    const QRect cell(origin() + columns_->sectionPosition(logical), 1, columns_->sectionSize(logical), height() - 2);
    return fontMetrics().horizontalAdvance(text) > textRect(cell).width() ? text : QString();
}

bool FooterBar::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void FooterBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), style::kFooter);
    const int left = origin();
    for (int logical = 0; logical < columns_->count(); ++logical) {
        if (columns_->isSectionHidden(logical)) continue;
        QString text = text_(logical);
        if (text.isEmpty()) continue;
        QRect cell(left + columns_->sectionPosition(logical), 1, columns_->sectionSize(logical), height() - 2);
        QRect inner = cell.adjusted(kBoxInset, kBoxInset - 1, -kBoxInset, 1 - kBoxInset);
        // A sunken box per total, as the footer items of the old grids drew them.
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        p.setPen(Qt::white);
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
        p.setPen(style::kText);
        const QRect area = textRect(cell);
        // A total that does not fit keeps its leading digits: it is cut on the right.
        const bool fits = p.fontMetrics().horizontalAdvance(text) <= area.width();
        p.drawText(area, (fits ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   fits ? text : p.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    }
}

}  // namespace conferencia::grid
