#pragma once
// A tab printed as a working paper: the rows its grid shows, in the shown
// order and columns, with the footer totals, through the print dialog
// (printer or PDF file) that the inconsistency report uses.

#include <QDate>
#include <QString>

#include "platform/report/sheet_printer.h"

class QWidget;

namespace conferencia::grid { class ResultGrid; }
namespace conferencia::ui { class DialogService; }

namespace conferencia::consultation {

/// What the page frame tells about the search the rows came from.
struct PrintedSearch {
    QString company;
    QDate initial, final, base;
};

/// The frame's texts for a search.
report::PageFrame pageFrame(const PrintedSearch &search);

/// Proposes "<tab caption> <base date dd-MM-yyyy>.pdf" in the print dialog
/// and as the PDF's title; cancelling the dialog prints nothing.
void printTab(ui::DialogService &dialogs, QWidget *parent, const grid::ResultGrid &grid, const QString &caption, const PrintedSearch &search);

}  // namespace conferencia::consultation
