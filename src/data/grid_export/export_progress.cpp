#include "data/grid_export/export_progress.h"

#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/dialog_service.h"
#include "platform/ui/qt_translations.h"

namespace conferencia::data {

ExportProgress::ExportProgress(ui::DialogService &dialogs, QString title, int delayMs)
    : dialogs_(dialogs), title_(std::move(title)), delayMs_(delayMs) {
    clock_.start();
}

ExportProgress::~ExportProgress() {
    if (shown_) dialogs_.popBusyCursor();
}

bool ExportProgress::operator()(std::size_t rowsWritten, std::size_t totalRows) {
    written_.store(rowsWritten);
    total_.store(totalRows);
    return !cancelled_.load();
}

void ExportProgress::cancel() {
    cancelled_.store(true);
    if (cancelButton_) cancelButton_->setEnabled(false);
    if (label_) label_->setText(QStringLiteral("Cancelando a exportação..."));
}

QDialog *ExportProgress::window() const { return window_.get(); }

void ExportProgress::update() {
    if (!shown_) {
        if (clock_.elapsed() < delayMs_) return;
        shown_ = true;
        dialogs_.pushBusyCursor();
        // Application-modal: while the workbook is written only Cancelar is offered.
        window_ = std::make_unique<QDialog>();
        window_->setObjectName(QStringLiteral("ExportProgress"));
        window_->setWindowTitle(title_);
        window_->setWindowModality(Qt::ApplicationModal);
        window_->setLocale(ui::libraryLocale());
        window_->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        auto *layout = new QVBoxLayout(window_.get());
        label_ = new QLabel(window_.get());
        label_->setMinimumWidth(320);
        bar_ = new QProgressBar(window_.get());
        bar_->setRange(0, 1000);
        cancelButton_ = new QPushButton(QStringLiteral("Cancelar"), window_.get());
        cancelButton_->setObjectName(QStringLiteral("btnCancelarExportacao"));
        cancelButton_->setCursor(Qt::ArrowCursor);
        QObject::connect(cancelButton_, &QPushButton::clicked, window_.get(), [this] { cancel(); });
        layout->addWidget(label_);
        layout->addWidget(bar_);
        layout->addWidget(cancelButton_, 0, Qt::AlignRight);
        window_->show();
    }
    if (cancelled_.load()) return;
    const std::size_t done = written_.load(), total = total_.load();
    const QLocale locale = window_->locale();
    lastText_ = QStringLiteral("%1 de %2 linhas gravadas")
                    .arg(locale.toString(qulonglong(done)), locale.toString(qulonglong(total)));
    label_->setText(lastText_);
    bar_->setValue(total == 0 ? 0 : int(done * 1000 / total));
}

}  // namespace conferencia::data
