#pragma once
// The batch export as a PDF of working papers: each list printed from a new
// page as soon as its rows are in, page by page, so memory does not grow
// with a year's rows. Needs Qt's GUI module but no window.

#include <filesystem>
#include <memory>
#include <string>

#include "consultation/batch_export.h"

class QGuiApplication;
class QTemporaryDir;

namespace conferencia::report { class PdfTableBook; }

namespace conferencia::consultation {

/// True for ".pdf" in any letter case.
bool pdfExtension(const std::filesystem::path &target);

class PdfTableSink : public TableSink {
public:
    /// The frame names `company`, the period and base date of `inputs`;
    /// the document's title is "Conferência Financeira <base dd-MM-yyyy>".
    /// Throws spreadsheet::SpreadsheetError when the file cannot be created.
    PdfTableSink(const std::filesystem::path &target, const SearchInputs &inputs, const std::string &company);
    ~PdfTableSink() override;
    std::vector<std::string> addTable(const spreadsheet::SheetSource &table) override;
    void commit() override;

private:
    std::unique_ptr<report::PdfTableBook> book_;
};

/// The application object that printing needs, created on the offscreen
/// platform unless one was chosen, when none exists yet.
class PrintingApplication {
public:
    PrintingApplication();
    ~PrintingApplication();

private:
    std::unique_ptr<QTemporaryDir> runtimeFolder_;  // outlives the application
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace conferencia::consultation
