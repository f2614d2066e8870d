#pragma once
// The dialog service for tests: records every message, dialog request,
// clipboard text and cursor change, and answers from queues that the test
// fills. An empty queue gives the default answer: the first button of a
// message box (OK, or Sim), a cancelled save dialog, a cancelled print dialog.

#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/dialog_service.h"

namespace conferencia::ui {

class ScriptedDialogService : public DialogService {
public:
    struct ShownMessage {
        MessageKind kind;
        QString text;
        MessageButtons buttons;
        bool busyCursorWasShown;  // the hourglass was up while it showed
    };

    /// What a print dialog answers: cancelled, or accepted, optionally
    /// sending the output to a PDF file at `pdfPath`.
    struct PrinterAnswer {
        bool accept = false;
        QString pdfPath;
    };

    MessageAnswer message(QWidget *parent, MessageKind kind, const QString &text, MessageButtons buttons) override;
    std::optional<QString> saveFileName(QWidget *parent, const SaveDialogRequest &request) override;
    bool choosePrinter(QWidget *parent, QPrinter &printer) override;
    void setClipboardText(const QString &text) override { clipboard.push_back(text); }
    void pushBusyCursor() override;
    void popBusyCursor() override;
    bool busyCursorShown() const override { return busyDepth_ > 0; }

    // --- answers, taken from the front ---
    std::deque<MessageAnswer> messageAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<PrinterAnswer> printerAnswers;
    /// Called as each message is shown (after it is recorded), e.g. to look
    /// at the windows at that moment.
    std::function<void(const ShownMessage &)> onMessage;

    // --- what was shown ---
    std::vector<ShownMessage> messages;
    std::vector<SaveDialogRequest> saveRequests;
    int printDialogs = 0;
    /// The document name each print dialog was offered (its proposed file name).
    std::vector<QString> printDocumentNames;
    std::vector<QString> clipboard;
    int busyCursorPushes = 0;

    /// The texts of the messages shown, in order.
    QStringList messageTexts() const;

private:
    int busyDepth_ = 0;
};

}  // namespace conferencia::ui
