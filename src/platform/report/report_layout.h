#pragma once
// The description of a banded report: page, header band printed at the top
// of every page, detail band printed once per data row, footer band printed
// at the bottom of every page. Positions and sizes are millimetres, left and
// top measured within the band.

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <Qt>

#include <vector>

namespace conferencia::report {

enum class ElementKind {
    Label,          // fixed text (`text`), not clipped
    DataText,       // the value of `field` in the current row
    PrintDateTime,  // the moment printing started
    PageNumber,     // the number of the page, from 1
    Line,           // horizontal line of `widthMm`
};

struct ReportElement {
    ElementKind kind = ElementKind::Label;
    /// Lets code find the element (for example to fill a label before printing).
    QString name;
    QString text;
    QString field;
    QFont font;
    /// Horizontal placement inside the width; text that does not fit a
    /// right-aligned element grows to the left.
    Qt::Alignment alignment = Qt::AlignLeft;
    double leftMm = 0;
    double topMm = 0;
    double widthMm = 0;
    /// DataText only: breaks lines between words (inside a word when one is
    /// wider than the element), keeps empty lines, and grows downwards to
    /// show the whole text. Without it a data text is one line clipped to
    /// its width.
    bool stretch = false;
    double lineWeightPt = 0.75;

    static ReportElement label(QString text, QFont font, double left, double top, double width,
                               Qt::Alignment alignment = Qt::AlignLeft, QString name = {});
    static ReportElement data(QString field, QFont font, double left, double top, double width,
                              Qt::Alignment alignment = Qt::AlignLeft, bool stretch = false);
    static ReportElement printDateTime(QFont font, double left, double top, double width);
    static ReportElement pageNumber(QFont font, double left, double top, double width,
                                    Qt::Alignment alignment = Qt::AlignRight);
    static ReportElement line(double left, double top, double width, double weightPt = 0.75);
};

struct ReportBand {
    /// Smallest height; a detail band grows with its tallest element.
    double heightMm = 0;
    std::vector<ReportElement> elements;
};

struct PageSetup {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    /// Left, top, right, bottom.
    QMarginsF marginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    QString documentName = QStringLiteral("Report");
};

/// A font by its Windows name with metric-compatible fallbacks ("Arial"
/// prints as Liberation Sans, else DejaVu Sans).
QFont reportFont(const QString &family, double pointSize, bool bold = false, bool italic = false);

}  // namespace conferencia::report
