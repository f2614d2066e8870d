#include "platform/ui/scripted_dialog_service.h"

#include <QPrinter>

namespace conferencia::ui {

MessageAnswer ScriptedDialogService::message(QWidget *, MessageKind kind, const QString &text,
                                             MessageButtons buttons) {
    messages.push_back({kind, text, buttons, busyDepth_ > 0});
    if (onMessage) onMessage(messages.back());
    if (!messageAnswers.empty()) {
        const MessageAnswer answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
}

std::optional<QString> ScriptedDialogService::saveFileName(QWidget *, const SaveDialogRequest &request) {
    saveRequests.push_back(request);
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

bool ScriptedDialogService::choosePrinter(QWidget *, QPrinter &printer) {
    ++printDialogs;
    printDocumentNames.push_back(printer.docName());
    if (printerAnswers.empty()) return false;
    const PrinterAnswer answer = printerAnswers.front();
    printerAnswers.pop_front();
    if (answer.accept && !answer.pdfPath.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer.pdfPath);
    }
    return answer.accept;
}

void ScriptedDialogService::pushBusyCursor() {
    ++busyDepth_;
    ++busyCursorPushes;
}

void ScriptedDialogService::popBusyCursor() {
    if (busyDepth_ > 0) --busyDepth_;
}

QStringList ScriptedDialogService::messageTexts() const {
    QStringList texts;
    for (const auto &m : messages) texts << m.text;
    return texts;
}

}  // namespace conferencia::ui
