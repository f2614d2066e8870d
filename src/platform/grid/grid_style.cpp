#include "platform/grid/grid_style.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>

#include "platform/ui/font_family.h"

namespace conferencia::grid::style {

QFont gridFont() {
    const QString verdana = ui::fontFamily("Verdana");
    const QString family = QFontDatabase::families().contains(verdana) ? verdana : ui::fontFamily("DejaVu Sans");
    QFont font(family);
    font.setPointSize(8);
    return font;
}

double widthScale(const QFont &font) {
    // Verdana's figures are 0.636 em wide; 8 point at 96 dpi is 11 pixels.
    constexpr double kVerdanaDigitWidth = 0.636 * 11;
    // The mean over all ten digits gives one factor even for a font whose digits differ in width.
    // A mean of 7.7 pixels gives 7.7 / 6.996, about 1.10, so a column of 100 pixels becomes 110.
    const double digit = QFontMetricsF(font).horizontalAdvance(QStringLiteral("0123456789")) / 10;
    return std::max(1.0, digit / kVerdanaDigitWidth);
}

QString viewStyleSheet() {
    return QStringLiteral(
               "QTableView { background: %1; gridline-color: #C0C0C0;"
               " selection-background-color: %2; selection-color: %3; border: none; }"
               "QHeaderView::section { background: %4; color: black; border: 1px solid #A0A08A;"
               " border-top-color: #FFFFF4; border-left-color: #FFFFF4; padding: 1px 3px; }")
        .arg(kContent.name(), kSelection.name(), kSelectionText.name(), kHeader.name());
}

}  // namespace conferencia::grid::style
