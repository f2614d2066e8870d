#include "data/grid_export/export_progress.h"

#include <QLocale>
#include <QProgressDialog>

#include "platform/ui/dialog_service.h"

namespace conferencia::data {

ExportProgress::ExportProgress(ui::DialogService &dialogs, QString title, int delayMs)
    : dialogs_(dialogs), title_(std::move(title)), delayMs_(delayMs) {
    clock_.start();
}

ExportProgress::~ExportProgress() {
    if (shown_) dialogs_.popBusyCursor();
}

bool ExportProgress::operator()(std::size_t rowsWritten, std::size_t totalRows) {
    if (!shown_) {
        if (clock_.elapsed() < delayMs_) return true;
        shown_ = true;
        dialogs_.pushBusyCursor();
        window_ = std::make_unique<QProgressDialog>();
        window_->setWindowTitle(title_);
        window_->setCancelButton(nullptr);
        window_->setMinimumDuration(0);
        // Not modal: a modal progress dialog handles pending input on every update.
        window_->setWindowModality(Qt::NonModal);
        window_->setRange(0, 1000);
        window_->show();
    }
    const QLocale locale;
    lastText_ = QStringLiteral("%1 de %2 linhas gravadas")
                    .arg(locale.toString(qulonglong(rowsWritten)), locale.toString(qulonglong(totalRows)));
    window_->setLabelText(lastText_);
    window_->setValue(totalRows == 0 ? 1000 : int(rowsWritten * 1000 / totalRows));
    // Paint without handling input: the export runs inside a click handler.
    window_->repaint();
    return true;
}

}  // namespace conferencia::data
