/*
 * Gives windows a common way out and keyboard handling for Enter. The button, the menu entry and
 * Esc all end in B_SairClick: Sair1 clicks B_Sair, and keyPressEvent triggers Sair1. FormKeyPress
 * makes Enter step through a grid's columns or the window's controls, with nextTabStop choosing
 * the next control.
 */
#include "forms/base/C_Form5.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/ui/data_aware_grid.h"

namespace conferencia::forms {

namespace {

// Climbs the parents because the focus may sit on a child inside the editor. The search ends at
// the window, and a null widget gives false.
bool isMemo(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) return true;
        if (w->isWindow()) break;
    }
    return false;
}

ui::DataAwareGrid *dataAwareGrid(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *grid = dynamic_cast<ui::DataAwareGrid *>(w)) return grid;
        if (w->isWindow()) break;
    }
    return nullptr;
}

}  // namespace

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Sizeable, with system menu and minimise but no maximise.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Sets the starting size only; with the limits opened above, the user can resize freely.
    resize(kClientWidth, kClientHeight);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setKeyPreview(true);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    connect(B_Sair, &QToolButton::clicked, this, app().handler(this, [this] { B_SairClick(); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1);  // the window's own action: its shortcut works from every control
    connect(Sair1, &QAction::triggered, this, app().handler(this, [this] { Sair1Click(); }));
    // With this policy Qt emits customContextMenuRequested instead of handling the menu itself.
    // The position comes in window coordinates, while popup needs screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(mapToGlobal(pos)); });
}

void TF_Single_Form5::B_SairClick() { close(); }

void TF_Single_Form5::Sair1Click() {
    // Esc with a drop-down list open closes the list, not the window.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    // Goes through the button and not straight to close(), so a disabled B_Sair blocks Esc and the
    // menu entry as well.
    B_Sair->click();
}

void TF_Single_Form5::FormCreate() { app().processMessages(); }

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

// Setting `key` to 0 marks the Enter as used; leaving it at 13 lets the focused control have it.
void TF_Single_Form5::FormKeyPress(int &key) {
    if (key != 13) return;
    QWidget *active = focusWidget();
    if (auto *grid = dataAwareGrid(active)) {
        const int index = grid->selectedIndex();
        // Wraps after the last column: with three columns, 0 goes to 1 and 2 goes back to 0.
        grid->setSelectedIndex(index < grid->fieldColumnCount() - 1 ? index + 1 : 0);
        return;  // the grid still receives the Enter
    }
    // A memo keeps its Enter for a new line.
    if (isMemo(active)) return;
    key = 0;
    if (QWidget *next = nextTabStop(active)) next->setFocus(Qt::TabFocusReason);
}

// Walks the focus chain once round and gives nullptr when it is back at the start without a match.
// A null `from` starts at the window itself.
QWidget *TF_Single_Form5::nextTabStop(QWidget *from) const {
    QWidget *start = from ? from : const_cast<TF_Single_Form5 *>(this);
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w == this || w->window() != this) continue;
        // Tests the bit and not equality, because policies such as StrongFocus include TabFocus.
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
        // isVisibleTo asks whether the control would show along with this window, so it also works
        // before the window is on screen.
        if (!w->isEnabled() || !w->isVisibleTo(const_cast<TF_Single_Form5 *>(this))) continue;
        // A control with a proxy only passes the focus on to another widget, so it is no stop of
        // its own.
        if (w->focusProxy()) continue;
        return w;
    }
    return nullptr;
}

void TF_Single_Form5::keyPressEvent(QKeyEvent *event) {
    // A control that took Esc as its own shortcut still lets it reach the
    // window: Esc then does what "&Sair" does, not the dialog's reject.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning without the base call keeps the key from being handled twice. Esc with a
        // modifier such as Shift goes to the base class.
        Sair1->trigger();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

}  // namespace conferencia::forms
