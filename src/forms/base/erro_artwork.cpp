#include "forms/base/erro_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace conferencia::forms {

namespace {

constexpr int kWidth = 479;
constexpr int kHeight = 209;
constexpr int kPanelWidth = 146;

void drawSidePanel(QPainter &p) {
    QLinearGradient panel(0, 0, kPanelWidth, kHeight);
    panel.setColorAt(0, QColor(0x1d, 0x3f, 0x8a));
    panel.setColorAt(1, QColor(0x2f, 0x6d, 0xc0));
    p.fillRect(QRect(0, 0, kPanelWidth, kHeight), panel);

    // Large faint rings give the panel depth without drawing attention.
    p.setPen(QPen(QColor(255, 255, 255, 34), 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(40, 170), 90, 90);
    p.setPen(QPen(QColor(255, 255, 255, 22), 6));
    p.drawEllipse(QPointF(118, 34), 52, 52);

    // A soft light edge where the panel meets the white area.
    QLinearGradient edge(kPanelWidth - 6, 0, kPanelWidth, 0);
    edge.setColorAt(0, QColor(255, 255, 255, 0));
    edge.setColorAt(1, QColor(255, 255, 255, 70));
    p.fillRect(QRect(kPanelWidth - 6, 0, 6, kHeight), edge);
}

void drawHeadingStrip(QPainter &p) {
    QLinearGradient strip(0, 0, 0, 66);
    strip.setColorAt(0, QColor(0xe8, 0xef, 0xfa));
    strip.setColorAt(1, QColor(0xff, 0xff, 0xff));
    p.fillRect(QRect(kPanelWidth, 0, kWidth - kPanelWidth, 66), strip);
    QLinearGradient rule(159, 0, 464, 0);
    rule.setColorAt(0, QColor(0x2f, 0x6d, 0xc0));
    rule.setColorAt(1, QColor(0x2f, 0x6d, 0xc0, 0));
    p.fillRect(QRect(159, 66, 305, 2), rule);
}

void drawButtonStrip(QPainter &p) {
    p.fillRect(QRect(kPanelWidth, 163, kWidth - kPanelWidth, kHeight - 163), QColor(0xf2, 0xf4, 0xf8));
    p.setPen(QColor(0xd5, 0xdc, 0xe8));
    p.drawLine(kPanelWidth, 163, kWidth, 163);
}

void drawFrame(QPainter &p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1d, 0x3f, 0x8a), 1));
    p.drawRect(QRectF(0.5, 0.5, kWidth - 1, 208 - 1));
}

}  // namespace

QPixmap erroBackground() {
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawSidePanel(p);
    drawHeadingStrip(p);
    drawButtonStrip(p);
    drawFrame(p);
    return pixmap;
}

QPixmap erroIcon() {
    QPixmap pixmap(48, 49);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Shadow under the sign.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(4, 6, 42, 42));

    // Red disc lit from the upper left, with a darker rim.
    QRadialGradient disc(QPointF(17, 15), 30);
    disc.setColorAt(0, QColor(0xf2, 0x6b, 0x5b));
    disc.setColorAt(0.7, QColor(0xd3, 0x2f, 0x2f));
    disc.setColorAt(1, QColor(0xa3, 0x1f, 0x1f));
    p.setBrush(disc);
    p.setPen(QPen(QColor(0x8e, 0x1a, 0x1a), 1.2));
    p.drawEllipse(QRectF(2, 2, 42, 42));

    // Gloss on the upper half.
    QLinearGradient gloss(0, 3, 0, 22);
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawEllipse(QRectF(8, 4, 30, 18));
    // White exclamation mark.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(19.5, 10);
    bar.lineTo(26.5, 10);
    bar.lineTo(25, 29);
    bar.lineTo(21, 29);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QRectF(19.5, 32, 7, 7));

    return pixmap;
}

}  // namespace conferencia::forms
