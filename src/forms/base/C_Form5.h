#pragma once
// TF_Single_Form5: the base of every ordinary window. Adds "&Sair" at the
// left of the tool bar, Esc for "&Sair" from every control (through the
// window's context menu PopupMenu3), and Enter as a move to the next field:
// in a data-aware grid Enter moves to the next column (the first after the
// last) and reaches the grid; in a memo it starts a new line; everywhere else
// it is swallowed and the focus moves on in tab order.

#include <QAction>
#include <QMenu>

#include "forms/base/C_Global_Form5.h"

namespace conferencia::forms {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    QToolButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    // Handlers; an override calls the base first.
    /// Closes the window by the ordinary close request (a modal display ends).
    virtual void B_SairClick();
    /// Clicks "&Sair", so Esc does whatever the close button does.
    virtual void Sair1Click();

protected:
    /// Lets the application handle the window messages pending now, once.
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void FormKeyPress(int &key) override;

    void keyPressEvent(QKeyEvent *event) override;

private:
    /// The next tab-stop control of this window after `from` (or the first
    /// one when `from` is nullptr); nullptr when the window has none.
    QWidget *nextTabStop(QWidget *from) const;
};

}  // namespace conferencia::forms
