#pragma once
// Prints a banded report onto a QPrinter (a printer or a PDF file).
//
// Every page gets the header band at its top margin and the footer band
// just above its bottom margin; detail bands follow one another below the
// header. A detail band that does not fit the rest of a page moves to the
// next page; one taller than a whole page is split between lines of its
// stretching texts.

#include <QDateTime>
#include <QString>

#include <functional>

#include "platform/report/report_data_source.h"
#include "platform/report/report_layout.h"

class QPrinter;

namespace conferencia::report {

class BandedReport {
public:
    PageSetup page;
    ReportBand header;
    ReportBand detail;
    ReportBand footer;
    /// How PrintDateTime elements write the moment of printing.
    QString dateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    /// Runs at the start of print(), before anything is laid out.
    std::function<void(BandedReport &)> beforePrint;

    /// The first element of that name in any band, or nullptr.
    ReportElement *findElement(const QString &name);

    /// Sets paper, orientation and document name on the printer and makes
    /// the whole paper the painting area (the report places its own margins).
    /// Call before the print dialog, so that it offers these settings.
    void preparePrinter(QPrinter &printer) const;

    /// Prints every row of `data`; with no rows one page with header and
    /// footer. Returns the number of pages. Throws std::runtime_error when
    /// the printer cannot be opened.
    int print(QPrinter &printer, const ReportDataSource &data,
              const QDateTime &printMoment = QDateTime::currentDateTime());
};

}  // namespace conferencia::report
