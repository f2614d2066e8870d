#pragma once
// Prints tables (the rows, order and columns a grid shows, with its footer
// totals) as a working paper: A4 landscape, the column headings repeated on
// every page, the totals after the last row, and a page frame with the
// company, the period, the base date, the table's title and "Página N de M"
// (counted within the table).
// Each table starts on a new page. Rows are read as they are printed, page
// after page, so memory does not grow with the number of rows.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace conferencia::spreadsheet { class SheetSource; }

namespace conferencia::report {

struct PrintedTable {
    const spreadsheet::SheetSource *rows = nullptr;
    QString title;  // the tab's caption, in the page frame
    QString note;   // what rows these are ("12 de 1.234 linhas  ·  Filtro: ..."), beside the dates
};

/// What every page's frame shows besides the table's title.
struct PageFrame {
    QString company;
    QString period;    // "01/12/2026 a 31/12/2026"
    QString baseDate;  // "31/12/2026"
    QDateTime printed = QDateTime::currentDateTime();
};

/// A4 landscape with no margins of the device's own (the frame places its
/// margins) and `documentName` as the document's (and the PDF's) title.
/// Call before the print dialog so that it offers these settings and
/// proposes "<documentName>.pdf".
void prepareSheetPrinter(QPrinter &printer, const QString &documentName);
void prepareSheetDevice(QPagedPaintDevice &device);

/// The name a printed table goes by: "Títulos a Receber (Faturamento)
/// 31-12-2026", with characters that file names cannot hold replaced.
QString workingPaperName(const QString &title, const QDate &baseDate);

/// Prints tables one after another as they come, each from a new page with
/// its pages numbered "Página N de M" within it.
class SheetPrintJob {
public:
    /// Opens the painter on `device` (prepared as above); throws
    /// std::runtime_error when the device cannot be opened.
    SheetPrintJob(QPagedPaintDevice &device, PageFrame frame);
    ~SheetPrintJob();
    SheetPrintJob(const SheetPrintJob &) = delete;
    SheetPrintJob &operator=(const SheetPrintJob &) = delete;

    /// Prints the table; returns its pages. Exceptions of its rows pass through.
    int add(const PrintedTable &table);
    /// Ends the document; throws when nothing was added or it cannot be completed.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// Prints the tables on `device` (prepared as above); returns the pages
/// printed. Throws std::runtime_error when the device cannot be opened;
/// exceptions of a table's rows pass through.
int printTables(QPagedPaintDevice &device, const std::vector<PrintedTable> &tables, const PageFrame &frame);

}  // namespace conferencia::report
