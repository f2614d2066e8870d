#include "platform/report/report_layout.h"

#include <QStringList>

#include "platform/ui/font_family.h"

namespace conferencia::report {

QFont reportFont(const QString &family, double pointSize, bool bold, bool italic) {
    QFont font;
    QStringList families{family};
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        families << ui::fontFamily("Liberation Sans") << ui::fontFamily("Arimo");
    families << ui::fontFamily("DejaVu Sans");
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

ReportElement ReportElement::label(QString text, QFont font, double left, double top, double width,
                                   Qt::Alignment alignment, QString name) {
    ReportElement e;
    e.kind = ElementKind::Label;
    e.text = std::move(text);
    e.font = std::move(font);
    e.leftMm = left;
    e.topMm = top;
    e.widthMm = width;
    e.alignment = alignment;
    e.name = std::move(name);
    return e;
}

ReportElement ReportElement::data(QString field, QFont font, double left, double top, double width,
                                  Qt::Alignment alignment, bool stretch) {
    ReportElement e;
    e.kind = ElementKind::DataText;
    e.field = std::move(field);
    e.font = std::move(font);
    e.leftMm = left;
    e.topMm = top;
    e.widthMm = width;
    e.alignment = alignment;
    e.stretch = stretch;
    return e;
}

ReportElement ReportElement::printDateTime(QFont font, double left, double top, double width) {
    ReportElement e;
    e.kind = ElementKind::PrintDateTime;
    e.font = std::move(font);
    e.leftMm = left;
    e.topMm = top;
    e.widthMm = width;
    return e;
}

ReportElement ReportElement::pageNumber(QFont font, double left, double top, double width, Qt::Alignment alignment) {
    ReportElement e;
    e.kind = ElementKind::PageNumber;
    e.font = std::move(font);
    e.leftMm = left;
    e.topMm = top;
    e.widthMm = width;
    e.alignment = alignment;
    return e;
}

ReportElement ReportElement::line(double left, double top, double width, double weightPt) {
    ReportElement e;
    e.kind = ElementKind::Line;
    e.leftMm = left;
    e.topMm = top;
    e.widthMm = width;
    e.lineWeightPt = weightPt;
    return e;
}

}  // namespace conferencia::report
