#include "platform/report/pdf_table_book.h"

#include <QPdfWriter>

#include "platform/spreadsheet/atomic_file.h"
#include "platform/spreadsheet/sheet_source.h"
#include "platform/spreadsheet/spreadsheet_error.h"

namespace conferencia::report {

struct PdfTableBook::State {
    State(const std::filesystem::path &target, const QString &title, PageFrame frame)
        : file(target, spreadsheet::AtomicFile::Temporary::Named),
          writer(QString::fromStdString(file.temporaryPath().string())) {
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("conferencia"));
        writer.setResolution(600);
        prepareSheetDevice(writer);
        job = std::make_unique<SheetPrintJob>(writer, std::move(frame));
    }
    spreadsheet::AtomicFile file;
    QPdfWriter writer;
    std::unique_ptr<SheetPrintJob> job;
};

PdfTableBook::PdfTableBook(const std::filesystem::path &target, const QString &title, PageFrame frame) {
    try {
        state_ = std::make_unique<State>(target, title, std::move(frame));
    } catch (const std::runtime_error &e) {
        if (dynamic_cast<const spreadsheet::SpreadsheetError *>(&e)) throw;
        throw spreadsheet::SpreadsheetError(target, e.what());
    }
}

PdfTableBook::~PdfTableBook() = default;

int PdfTableBook::add(const spreadsheet::SheetSource &table) {
    return state_->job->add({&table, QString::fromStdString(table.sheetName()), QString()});
}

void PdfTableBook::commit() {
    try {
        state_->job->finish();
    } catch (const std::runtime_error &e) {
        throw spreadsheet::SpreadsheetError(state_->file.target(), e.what());
    }
    state_->file.commit();
}

}  // namespace conferencia::report
