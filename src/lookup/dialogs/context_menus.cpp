/*
 * Gives widgets context menus whose shortcuts also work while the menu is closed. Attached menus
 * are recorded with their carriers; an application-wide event filter takes key events and looks
 * for a matching item from the receiving widget up to the window. A mouse choice and a key both
 * trigger the same action, so either way the handler runs through `runner_`.
 */
#include "lookup/dialogs/context_menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace conferencia::lookup {
namespace {

bool matches(const QKeySequence &shortcut, const QKeyEvent &key) {
    if (shortcut.isEmpty()) return false;
    // Only the first key combination of a sequence is compared.
    const QKeyCombination wanted = shortcut[0];
    int pressed = key.key();
    if (pressed == Qt::Key_Enter) pressed = Qt::Key_Return;
    int expected = wanted.key();
    if (expected == Qt::Key_Enter) expected = Qt::Key_Return;
    // Dropping the keypad flag lets keypad keys match shortcuts written without it, just as Enter
    // counts as Return.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return pressed == expected && mods == wanted.keyboardModifiers();
}

}  // namespace

ContextMenus::ContextMenus(QWidget *window, Runner runner)
    : QObject(window), window_(window), runner_(std::move(runner)) {
    // Key events go to the focused child, so a filter on the window alone would miss them. The
    // application object must already exist.
    qApp->installEventFilter(this);
}

ContextMenus::~ContextMenus() = default;

QMenu *ContextMenus::attach(QWidget *carrier, const QString &objectName) {
    // The carrier is the menu's parent and deletes it.
    auto *menu = new QMenu(carrier);
    menu->setObjectName(objectName);
    menus_.push_back({carrier, menu});
    carrier->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(carrier, &QWidget::customContextMenuRequested, menu,
            [carrier, menu](const QPoint &pos) { menu->popup(carrier->mapToGlobal(pos)); });
    return menu;
}

QAction *ContextMenus::addItem(QMenu *menu, const QString &objectName, const QString &caption,
                               const QKeySequence &shortcut, std::function<void()> handler) {
    QAction *item = menu->addAction(caption);
    item->setObjectName(objectName);
    // The key is caught by eventFilter; the shortcut here is for the menu's
    // display and acts only while the menu itself is open.
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WidgetShortcut);
    connect(item, &QAction::triggered, this, [this, handler = std::move(handler)] { runner_(handler); });
    return item;
}

QAction *ContextMenus::addSeparator(QMenu *menu, const QString &objectName) {
    QAction *separator = menu->addSeparator();
    separator->setObjectName(objectName);
    return separator;
}

QAction *ContextMenus::itemForKey(QWidget *focus, const QKeyEvent &key) const {
    // The nearest carrier wins: a parent's menu is searched only when no inner menu has an enabled
    // item for the key.
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        for (const Carried &carried : menus_) {
            if (carried.carrier != w) continue;
            for (QAction *item : carried.menu->actions())
                if (item->isEnabled() && !item->isSeparator() && matches(item->shortcut(), key)) return item;
        }
        // The window's own menu has been searched by now; menus of a parent window stay out of
        // reach.
        if (w == window_) break;
    }
    return nullptr;
}

bool ContextMenus::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    // The application filter also sees objects that are not widgets, so this test must come before
    // the cast.
    if (!watched->isWidgetType() || !window_->isVisible()) return false;
    auto *widget = static_cast<QWidget *>(watched);
    // An open menu or another dialog is a window of its own, and its keys pass through.
    if (widget->window() != window_) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QAction *item = itemForKey(widget, *key);
    if (!item) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that no other shortcut takes it; it then comes as a key press.
        event->accept();
        return true;
    }
    // A key press travels up to the parents of the focused control: act once.
    if (widget != QApplication::focusWidget() && widget->isAncestorOf(QApplication::focusWidget())) return true;
    // Returning true afterwards keeps the key from the control, so it is not typed there as well.
    item->trigger();
    return true;
}

}  // namespace conferencia::lookup

