#pragma once
// The dialog service for people: Qt's message box with Portuguese buttons,
// the save dialog without its own overwrite prompt, the print dialog, the
// system clipboard and the application's override cursor.

#include "platform/ui/dialog_service.h"

namespace conferencia::ui {

class QtDialogService : public DialogService {
public:
    MessageAnswer message(QWidget *parent, MessageKind kind, const QString &text, MessageButtons buttons) override;
    std::optional<QString> saveFileName(QWidget *parent, const SaveDialogRequest &request) override;
    bool choosePrinter(QWidget *parent, QPrinter &printer) override;
    void setClipboardText(const QString &text) override;
    void pushBusyCursor() override;
    void popBusyCursor() override;
    bool busyCursorShown() const override { return busyDepth_ > 0; }

    /// The title of a message box of that kind ("Erro", "Aviso", ...).
    static QString messageTitle(MessageKind kind);

private:
    int busyDepth_ = 0;
};

}  // namespace conferencia::ui
