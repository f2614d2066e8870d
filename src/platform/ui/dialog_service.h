#pragma once
// Everything a window asks of the person in front of it, behind one small
// interface: message boxes, the save and print dialogs, the clipboard and the
// screen cursor. QtDialogService talks to people; ScriptedDialogService
// records what was shown and answers as a test tells it.

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace conferencia::ui {

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct SaveDialogRequest {
    QString title;
    QStringList filters;    // "Excel XLSX (*.xlsx)", ...; the first is selected
    QString defaultSuffix;  // offered to a name typed without extension
    QString proposedPath;   // folder and name the dialog starts with; empty: the dialog's own
};

class DialogService {
public:
    virtual ~DialogService() = default;

    /// A modal message box; returns the button chosen.
    virtual MessageAnswer message(QWidget *parent, MessageKind kind, const QString &text, MessageButtons buttons) = 0;
    /// The save dialog (its own overwrite prompt off); nullopt when cancelled.
    virtual std::optional<QString> saveFileName(QWidget *parent, const SaveDialogRequest &request) = 0;
    /// The print dialog for `printer` (printer or PDF file); false when cancelled.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer) = 0;
    /// Replaces the clipboard's content with plain text.
    virtual void setClipboardText(const QString &text) = 0;
    /// The hourglass while busy; calls nest, the last restore brings the default back.
    virtual void pushBusyCursor() = 0;
    virtual void popBusyCursor() = 0;
    virtual bool busyCursorShown() const = 0;
};

/// Shows the hourglass for a scope, and restores the cursor however the scope ends.
class BusyCursor {
public:
    explicit BusyCursor(DialogService &dialogs) : dialogs_(dialogs) { dialogs_.pushBusyCursor(); }
    ~BusyCursor() { dialogs_.popBusyCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    DialogService &dialogs_;
};

}  // namespace conferencia::ui
