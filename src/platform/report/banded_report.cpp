#include "platform/report/banded_report.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <stdexcept>

namespace conferencia::report {

namespace {

// One laid-out line of a stretching text, relative to the element's top.
struct TextLine {
    QString text;
    double top = 0;     // device pixels
    double height = 0;  // device pixels
};

class PagePainter {
public:
    PagePainter(BandedReport &report, QPrinter &printer, const ReportDataSource &data, const QDateTime &moment)
        : report_(report), printer_(printer), data_(data), moment_(moment) {
        dotsPerMm_ = printer.resolution() / 25.4;
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QMarginsF &m = report.page.marginsMm;
        left_ = px(m.left());
        pageTop_ = px(m.top());
        footerTop_ = paper.height() - px(m.bottom()) - px(report.footer.heightMm);
        detailTop_ = pageTop_ + px(report.header.heightMm);
    }

    int run() {
        if (!painter_.begin(&printer_))
            throw std::runtime_error("Não foi possível abrir a impressora.");
        startPage();
        for (int row = 0; row < data_.rowCount(); ++row)
            printDetail(row);
        finishPage();
        painter_.end();
        return page_;
    }

private:
    double px(double mm) const { return mm * dotsPerMm_; }

    void startPage() {
        ++page_;
        drawBand(report_.header, pageTop_, -1);
        y_ = detailTop_;
    }

    void finishPage() { drawBand(report_.footer, footerTop_, -1); }

    void newPage() {
        finishPage();
        printer_.newPage();
        startPage();
    }

    QString elementText(const ReportElement &e, int row) const {
        switch (e.kind) {
        case ElementKind::Label: return e.text;
        case ElementKind::DataText: return row >= 0 ? data_.text(row, e.field) : QString();
        case ElementKind::PrintDateTime: return moment_.toString(report_.dateTimeFormat);
        case ElementKind::PageNumber: return QString::number(page_);
        case ElementKind::Line: break;
        }
        return {};
    }

    // Lines of a stretching text: paragraphs at line breaks (empty ones
    // kept), each wrapped at word boundaries, inside words when needed.
    std::vector<TextLine> layOut(const ReportElement &e, const QString &text) {
        std::vector<TextLine> lines;
        QString normalized = text;
        normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QFontMetricsF metrics(e.font, &printer_);
        const double width = px(e.widthMm);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        double top = 0;
        for (const QString &paragraph : normalized.split(QLatin1Char('\n'))) {
            if (paragraph.isEmpty()) {
                lines.push_back({QString(), top, metrics.lineSpacing()});
                top += metrics.lineSpacing();
                continue;
            }
            QTextLayout layout(paragraph, e.font, &printer_);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                const double height = std::max(line.height(), metrics.lineSpacing());
                lines.push_back({paragraph.mid(line.textStart(), line.textLength()).trimmed(), top, height});
                top += height;
            }
            layout.endLayout();
        }
        if (lines.empty())
            lines.push_back({QString(), 0, metrics.lineSpacing()});
        return lines;
    }

    void drawLine(const ReportElement &e, double bandTop) {
        QPen pen(Qt::black);
        pen.setWidthF(e.lineWeightPt / 72.0 * printer_.resolution());
        painter_.setPen(pen);
        const double y = bandTop + px(e.topMm);
        painter_.drawLine(QPointF(left_ + px(e.leftMm), y), QPointF(left_ + px(e.leftMm + e.widthMm), y));
    }

    // One line of text at the element's place; clipped to the width only
    // for data texts, which keep to their column.
    void drawText(const ReportElement &e, const QString &text, double top) {
        painter_.setFont(e.font);
        painter_.setPen(Qt::black);
        const QFontMetricsF metrics(e.font, &printer_);
        const double left = left_ + px(e.leftMm);
        const double width = px(e.widthMm);
        const double textWidth = metrics.horizontalAdvance(text);
        double x = left;
        if (e.alignment & Qt::AlignRight)
            x = left + width - textWidth;
        else if (e.alignment & Qt::AlignHCenter)
            x = left + (width - textWidth) / 2;
        const bool clip = e.kind == ElementKind::DataText;
        if (clip) {
            painter_.save();
            painter_.setClipRect(QRectF(left, top, width, metrics.height() + 1));
        }
        painter_.drawText(QPointF(x, top + metrics.ascent()), text);
        if (clip)
            painter_.restore();
    }

    void drawBand(const ReportBand &band, double top, int row) {
        for (const ReportElement &e : band.elements) {
            if (e.kind == ElementKind::Line)
                drawLine(e, top);
            else if (e.kind == ElementKind::DataText && e.stretch)
                for (const TextLine &line : layOut(e, elementText(e, row)))
                    drawText(e, line.text, top + px(e.topMm) + line.top);
            else
                drawText(e, elementText(e, row), top + px(e.topMm));
        }
    }

    struct StretchText {
        const ReportElement *element;
        std::vector<TextLine> lines;  // tops relative to the band
    };

    void printDetail(int row) {
        const ReportBand &band = report_.detail;
        std::vector<StretchText> stretches;
        double height = px(band.heightMm);
        for (const ReportElement &e : band.elements) {
            if (e.kind == ElementKind::DataText && e.stretch) {
                StretchText s{&e, layOut(e, elementText(e, row))};
                for (TextLine &line : s.lines)
                    line.top += px(e.topMm);
                height = std::max(height, s.lines.back().top + s.lines.back().height);
                stretches.push_back(std::move(s));
            } else if (e.kind != ElementKind::Line) {
                height = std::max(height, px(e.topMm) + QFontMetricsF(e.font, &printer_).height());
            }
        }
        if (y_ + height > footerTop_ && y_ > detailTop_)
            newPage();
        if (y_ + height <= footerTop_) {
            drawBand(band, y_, row);
            y_ += height;
            return;
        }
        printSplitDetail(band, row, stretches);
    }

    // A detail band taller than a page: the fixed elements on the first
    // part, the stretching texts continued page after page between lines.
    void printSplitDetail(const ReportBand &band, int row, const std::vector<StretchText> &stretches) {
        double offset = 0;  // how far down the band the current page starts
        for (bool first = true;; first = false) {
            const double available = footerTop_ - y_;
            if (first) {
                for (const ReportElement &e : band.elements) {
                    if (e.kind == ElementKind::Line)
                        drawLine(e, y_);
                    else if (!(e.kind == ElementKind::DataText && e.stretch))
                        drawText(e, elementText(e, row), y_ + px(e.topMm));
                }
            }
            double nextOffset = -1;
            for (const StretchText &s : stretches) {
                for (const TextLine &line : s.lines) {
                    if (line.top < offset)
                        continue;
                    const bool fits = line.top + line.height - offset <= available;
                    // A line taller than a whole page still prints, so the report moves on.
                    const bool forced = line.top == offset && y_ == detailTop_;
                    if (fits || forced) {
                        drawText(*s.element, line.text, y_ + line.top - offset);
                    } else {
                        if (nextOffset < 0 || line.top < nextOffset)
                            nextOffset = line.top;
                        break;
                    }
                }
            }
            if (nextOffset < 0) {
                double end = 0;
                for (const StretchText &s : stretches)
                    end = std::max(end, s.lines.back().top + s.lines.back().height);
                y_ += std::max(end - offset, 0.0);
                return;
            }
            offset = nextOffset;
            newPage();
        }
    }

    BandedReport &report_;
    QPrinter &printer_;
    const ReportDataSource &data_;
    QDateTime moment_;
    QPainter painter_;
    double dotsPerMm_ = 1;
    double left_ = 0;
    double pageTop_ = 0;
    double detailTop_ = 0;
    double footerTop_ = 0;
    double y_ = 0;
    int page_ = 0;
};

void collect(ReportBand &band, const QString &name, ReportElement *&found) {
    for (ReportElement &e : band.elements)
        if (!found && e.name == name)
            found = &e;
}

}  // namespace

ReportElement *BandedReport::findElement(const QString &name) {
    ReportElement *found = nullptr;
    collect(header, name, found);
    collect(detail, name, found);
    collect(footer, name, found);
    return found;
}

void BandedReport::preparePrinter(QPrinter &printer) const {
    printer.setPageSize(page.pageSize);
    printer.setPageOrientation(page.orientation);
    printer.setFullPage(true);
    printer.setDocName(page.documentName);
}

int BandedReport::print(QPrinter &printer, const ReportDataSource &data, const QDateTime &printMoment) {
    if (beforePrint)
        beforePrint(*this);
    return PagePainter(*this, printer, data, printMoment).run();
}

}  // namespace conferencia::report
