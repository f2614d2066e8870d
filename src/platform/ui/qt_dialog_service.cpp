#include "platform/ui/qt_dialog_service.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

#include "platform/ui/qt_translations.h"

namespace conferencia::ui {

QString QtDialogService::messageTitle(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information: return QStringLiteral("Informação");
    case MessageKind::Warning: return QStringLiteral("Aviso");
    case MessageKind::Error: return QStringLiteral("Erro");
    case MessageKind::Confirmation: return QStringLiteral("Confirmação");
    }
    return {};
}

MessageAnswer QtDialogService::message(QWidget *parent, MessageKind kind, const QString &text,
                                       MessageButtons buttons) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == MessageKind::Warning) icon = QMessageBox::Warning;
    else if (kind == MessageKind::Error) icon = QMessageBox::Critical;
    else if (kind == MessageKind::Confirmation) icon = QMessageBox::Question;

    const QtTranslationScope translations;
    QMessageBox box(icon, messageTitle(kind), text, QMessageBox::NoButton, parent);
    // The box must show even while the hourglass is up.
    const bool busy = busyDepth_ > 0;
    if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    MessageAnswer answer = MessageAnswer::Ok;
    if (buttons == MessageButtons::Ok) {
        QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
    } else {
        QPushButton *yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        answer = box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    if (busy) QGuiApplication::restoreOverrideCursor();
    return answer;
}

std::optional<QString> QtDialogService::saveFileName(QWidget *parent, const SaveDialogRequest &request) {
    const QtTranslationScope translations;
    QFileDialog dialog(parent, request.title);
    dialog.setLocale(libraryLocale());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(request.filters);
    if (!request.filters.isEmpty()) dialog.selectNameFilter(request.filters.first());
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.proposedPath.isEmpty()) {
        const QFileInfo proposed(request.proposedPath);
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

bool QtDialogService::choosePrinter(QWidget *parent, QPrinter &printer) {
    const QtTranslationScope translations;
    QPrintDialog dialog(&printer, parent);
    dialog.setLocale(libraryLocale());
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogService::setClipboardText(const QString &text) { QGuiApplication::clipboard()->setText(text); }

void QtDialogService::pushBusyCursor() {
    ++busyDepth_;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtDialogService::popBusyCursor() {
    if (busyDepth_ == 0) return;
    --busyDepth_;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace conferencia::ui
