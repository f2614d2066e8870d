#include "consultation/tab_printing.h"

#include <QPrinter>

#include <memory>

#include "consultation/tab_status_line.h"
#include "platform/grid/result_grid.h"
#include "platform/spreadsheet/sheet_source.h"
#include "platform/ui/dialog_service.h"

namespace conferencia::consultation {

namespace {
QString shortDate(const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }
}  // namespace

report::PageFrame pageFrame(const PrintedSearch &search) {
    report::PageFrame frame;
    frame.company = search.company;
    frame.period = shortDate(search.initial) + QStringLiteral(" a ") + shortDate(search.final);
    frame.baseDate = shortDate(search.base);
    return frame;
}

void printTab(ui::DialogService &dialogs, QWidget *parent, const grid::ResultGrid &grid, const QString &caption, const PrintedSearch &search) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString());  // the default printer
    report::prepareSheetPrinter(printer, report::workingPaperName(caption, search.base));
    if (!dialogs.choosePrinter(parent, printer)) return;
    const std::unique_ptr<spreadsheet::SheetSource> rows = grid.sheetSource(caption);
    const ui::BusyCursor busy(dialogs);
    report::printTables(printer, {{rows.get(), caption, shownRowsText(grid)}}, pageFrame(search));
}

}  // namespace conferencia::consultation
