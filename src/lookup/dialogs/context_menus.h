#pragma once
// The context menus of a lookup dialog and their shortcuts.
//
// A menu is attached to the control that carries it. Right-clicking the
// control (or a control inside it without a menu of its own) pops the menu
// up. A menu's shortcut acts while the focus is on the carrying control or
// inside it, and takes the key before the focused control sees it; when
// several carriers enclose the focus, the nearest one whose menu has an
// enabled item for the key wins. A disabled item lets the key through.

#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QEvent;
class QKeyEvent;
class QMenu;
class QWidget;

namespace conferencia::lookup {

class ContextMenus : public QObject {
    Q_OBJECT
public:
    /// Runs a menu item's handler (the application's dispatch).
    using Runner = std::function<void(const std::function<void()> &handler)>;

    ContextMenus(QWidget *window, Runner runner);
    ~ContextMenus() override;

    /// Creates the menu `objectName` carried by `carrier`.
    QMenu *attach(QWidget *carrier, const QString &objectName);
    /// Adds an item; `shortcut` may be empty. Enter stands for both Return
    /// and the keypad's Enter.
    QAction *addItem(QMenu *menu, const QString &objectName, const QString &caption, const QKeySequence &shortcut,
                     std::function<void()> handler);
    QAction *addSeparator(QMenu *menu, const QString &objectName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Carried {
        QWidget *carrier;
        QMenu *menu;
    };
    QAction *itemForKey(QWidget *focus, const QKeyEvent &key) const;

    QWidget *window_;
    Runner runner_;
    std::vector<Carried> menus_;
};

}  // namespace conferencia::lookup
