#pragma once
// TF_Erro: the exception presenter, the one window where every failure that
// no handler dealt with ends (Translate is the application's exception
// handler once the host has handed its connection over).
//
// An ordinary failure is translated by the server into the message the user
// reads, shown modally; when the connection at hand cannot translate it (none
// open, the function missing or failing) the raw message is shown as it is,
// and no connection is ever opened for it. The raw message stays available as
// technical information on the memo's context menu. A failure whose message
// carries "CTB_ONLINE" (case-sensitive) instead has the server record its
// accounting inconsistencies, lists them in
// TF_ProcessarContabilizacaoInconsistencia and has them cleared again; the
// error window itself is not shown then (without an open connection it takes
// the ordinary path).

#include <QString>

#include <exception>

#include "platform/ui/form.h"

class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QToolButton;

namespace conferencia::forms {

class TF_Erro : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    static constexpr int kClientWidth = 479;
    static constexpr int kClientHeight = 208;

    /// Presents a failure and returns once what it showed has been closed.
    ///
    /// Ordinary path: the memo shows the server's translation, an empty memo
    /// for a null one; the raw message itself when the shared connection is
    /// not open or the translation query fails on it.
    /// Inconsistency path: a failing recording block passes on with nothing
    /// else done; a failure creating, filling or showing the report window
    /// passes on after the window is released and the clearing block ran;
    /// a failing clearing block passes on in place of any other failure.
    void Translate(QObject *sender, std::exception_ptr error);

    /// Ends the modal display with the OK result ("&OK", and "Fechar" by Enter).
    void SpeedButton1Click();
    /// Puts the technical-information text on the clipboard: five lines,
    /// each ended by CR LF.
    void Copiarinformaestcnicas1Click();

    /// The raw message of the last failure that took the ordinary path.
    const QString &mensagemTecnica() const { return sMensagemTecnica; }

    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;

    // The statements sent to the server, exactly as sent.
    static const char *const kTranslationQuery;
    static QString recordingBlock();
    static QString clearingBlock();

protected:
    /// Esc closes the window as "&OK" does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void presentMessage(const QString &message);
    void presentInconsistencies();
    QString technicalInformation() const;

    QString sMensagemTecnica;
};

}  // namespace conferencia::forms
