#include "consultation/batch_pdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>

#include "platform/db/date_time.h"
#include "platform/report/pdf_table_book.h"
#include "platform/spreadsheet/sheet_source.h"

namespace conferencia::consultation {
namespace {

QDate toDate(db::DateTime value) {
    const db::CivilDateTime c = db::toCivil(value);
    return QDate(c.year, c.month, c.day);
}

QString shortDate(db::DateTime value) { return toDate(value).toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

bool pdfExtension(const std::filesystem::path &target) {
    std::string ext = target.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext == ".PDF";
}

PdfTableSink::PdfTableSink(const std::filesystem::path &target, const SearchInputs &inputs, const std::string &company) {
    report::PageFrame frame;
    frame.company = QString::fromStdString(company);
    frame.period = shortDate(inputs.dataInicial) + QStringLiteral(" a ") + shortDate(inputs.dataFinal);
    frame.baseDate = shortDate(inputs.dataBase);
    const QString title = report::workingPaperName(QStringLiteral("Conferência Financeira"), toDate(inputs.dataBase));
    book_ = std::make_unique<report::PdfTableBook>(target, title, std::move(frame));
}

PdfTableSink::~PdfTableSink() = default;

std::vector<std::string> PdfTableSink::addTable(const spreadsheet::SheetSource &table) {
    book_->add(table);
    return {table.sheetName()};
}

void PdfTableSink::commit() { book_->commit(); }

PrintingApplication::PrintingApplication() {
    if (QCoreApplication::instance()) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run from cron or ssh there is no session folder, and Qt would say so
    // on standard error, in English: a private one serves for the run.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeFolder_ = std::make_unique<QTemporaryDir>();
        if (runtimeFolder_->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder_->path()));
    }
    static int argc = 1;
    static char name[] = "conferencia";
    static char *argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
}

PrintingApplication::~PrintingApplication() = default;

}  // namespace conferencia::consultation
