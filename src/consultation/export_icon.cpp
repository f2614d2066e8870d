#include "consultation/export_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace conferencia::consultation {

QPixmap exportSheetIcon() {
    const QColor green(0x1D, 0x6F, 0x42);
    const QColor lightGreen(0x21, 0xA3, 0x66);
    QPixmap pixmap(25, 25);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // The sheet with its folded corner.
    QPainterPath sheet;
    sheet.moveTo(5.5, 1.5);
    sheet.lineTo(17.5, 1.5);
    sheet.lineTo(21.5, 5.5);
    sheet.lineTo(21.5, 23.5);
    sheet.lineTo(5.5, 23.5);
    sheet.closeSubpath();
    p.setPen(QPen(green, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(17.5, 1.5), QPointF(17.5, 5.5));
    p.drawLine(QPointF(17.5, 5.5), QPointF(21.5, 5.5));

    // Cell lines on the right half of the sheet.
    p.setPen(QPen(lightGreen, 0.8));
    for (double y = 9.5; y < 22; y += 3) p.drawLine(QPointF(13.5, y), QPointF(19.5, y));

    // The green square with the white X on the left.
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawRoundedRect(QRectF(1.5, 7.5, 12, 12), 1.5, 1.5);
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 10.5), QPointF(10.5, 16.5));
    p.drawLine(QPointF(10.5, 10.5), QPointF(4.5, 16.5));
    return pixmap;
}

}  // namespace conferencia::consultation
