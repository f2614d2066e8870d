#pragma once
// A PDF of tables printed one after another as they arrive (sheet_printer.h),
// written beside the target and put in its place only when complete, so a
// failure leaves the old file as it was and no partial one.

#include <QString>

#include <filesystem>
#include <memory>

#include "platform/report/sheet_printer.h"

namespace conferencia::spreadsheet { class SheetSource; }

namespace conferencia::report {

class PdfTableBook {
public:
    /// Needs a QGuiApplication (the fonts). `title` becomes the PDF's title.
    /// Throws spreadsheet::SpreadsheetError when the file cannot be created.
    PdfTableBook(const std::filesystem::path &target, const QString &title, PageFrame frame);
    ~PdfTableBook();
    PdfTableBook(const PdfTableBook &) = delete;
    PdfTableBook &operator=(const PdfTableBook &) = delete;

    /// Prints the table from a new page, headed by its sheet name; returns its pages.
    int add(const spreadsheet::SheetSource &table);
    /// Completes the document and puts it in the target's place.
    void commit();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace conferencia::report
