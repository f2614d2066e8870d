#pragma once
// The set-up the four lookup dialogs share: the window's name, title, font
// and size, the tool bar, the search panel's frame, the grid on the
// dialog's query and the grid's context menu with its "OK" and "Cancela"
// items. Each dialog calls these in its own order and adds what is its own
// in between; widgets are created in the order of the calls, which is the
// keyboard's tab order.

#include <QString>
#include <QToolButton>

#include <functional>
#include <utility>

#include "lookup/dialogs/search_panel.h"
#include "platform/ui/application.h"

class QAction;
class QFrame;
class QHBoxLayout;
class QMenu;
class QWidget;

namespace conferencia::db {
class Query;
}

namespace conferencia::lookup {

class ContextMenus;
class QueryGrid;

/// Names the window, titles it "Pesquisa ", gives it the dialogs' font and
/// its designed size.
void setUpLookupWindow(QWidget *dialog, const QString &objectName, int width, int height);

struct LookupToolbar {
    QHBoxLayout *layout = nullptr;
    QToolButton *ok = nullptr;        // "&OK"
    QToolButton *cancela = nullptr;   // "&Cancela"
    QToolButton *localiza = nullptr;  // "&Localizar", only when asked for
    QToolButton *tabela = nullptr;    // "&Tabela", hidden
};

/// The tool bar's buttons, left-aligned in a layout the dialog places.
LookupToolbar makeLookupToolbar(QWidget *dialog, bool withLocaliza);

/// setUpLookupWindow and makeLookupToolbar, the buttons under the dialog's
/// own names ("&Localizar" when the dialog has B_Localiza); returns the
/// tool bar's layout.
template <class Dialog>
QHBoxLayout *setUpLookupDialog(Dialog &dialog, const QString &objectName, int width, int height) {
    setUpLookupWindow(&dialog, objectName, width, height);
    constexpr bool withLocaliza = requires(Dialog &d) { d.B_Localiza; };
    const LookupToolbar toolbar = makeLookupToolbar(&dialog, withLocaliza);
    dialog.B_OK = toolbar.ok;
    dialog.B_Cancela = toolbar.cancela;
    if constexpr (withLocaliza) dialog.B_Localiza = toolbar.localiza;
    dialog.B_Tabela = toolbar.tabela;
    return toolbar.layout;
}

/// The framed search panel "Panel1".
QFrame *makeSearchPanel(QWidget *dialog);

/// Moves the shared search controls into `panel`, where the dialog lays
/// them out.
void moveSearchControls(const SearchControls &controls, QWidget *panel);

/// moveSearchControls, and the dialog's own names for the controls.
template <class Dialog>
void adoptSearchControls(Dialog &dialog, const SearchControls &controls, QWidget *panel) {
    dialog.ComboBox1 = controls.ComboBox1;
    dialog.ComboBox2 = controls.ComboBox2;
    dialog.Word_Search = controls.Word_Search;
    dialog.RadioMaiuscula = controls.RadioMaiuscula;
    dialog.RadioMinuscula = controls.RadioMinuscula;
    dialog.RadioIdentico = controls.RadioIdentico;
    moveSearchControls(controls, panel);
}

enum class GridColumns {
    SizedToContents,  // as wide as their contents after every refresh
    LocallySorted,    // sorted by the grid itself on a title click
};

/// The grid `objectName` on `query`, the selected row in the dialogs' colours.
QueryGrid *makeLookupGrid(QWidget *dialog, const QString &objectName, db::Query &query, GridColumns columns);

struct LookupMenu {
    QMenu *menu = nullptr;     // "PopupMenu1"
    QAction *search = nullptr; // "Pesquisar1", F3
    QAction *ok = nullptr;     // "OK1", Enter
    QAction *cancela = nullptr; // "Cancela1", Esc
};

/// The context menu "PopupMenu1" carried by `carrier`: the search item
/// captioned `searchCaption`, a separator, "OK" and "Cancela".
LookupMenu addLookupMenu(ContextMenus &menus, QWidget *carrier, const QString &searchCaption,
                         std::function<void()> search, std::function<void()> ok, std::function<void()> cancela);

struct LocateMenu {
    QMenu *menu = nullptr;  // "PopupMenu2"
    QAction *item = nullptr;
};

/// The context menu "PopupMenu2" carried by the search panel or the word
/// box: one item `itemName` captioned `caption` on Enter.
LocateMenu addLocateMenu(ContextMenus &menus, QWidget *carrier, const QString &itemName, const QString &caption,
                         std::function<void()> handler);

/// Both menus of a dialog: "PopupMenu1" on `menuCarrier` with the search
/// item captioned `searchCaption` and the dialog's OK and Cancela, and
/// "PopupMenu2" on `locateCarrier`. Returns the item of "PopupMenu2".
template <class Dialog>
QAction *addLookupMenus(Dialog &dialog, ContextMenus &menus, QWidget *menuCarrier, const QString &searchCaption,
                        std::function<void()> search, QWidget *locateCarrier, const QString &locateName,
                        const QString &locateCaption, std::function<void()> locate) {
    const LookupMenu menu = addLookupMenu(menus, menuCarrier, searchCaption, std::move(search),
                                          [&dialog] { dialog.B_OKClick(); }, [&dialog] { dialog.B_CancelaClick(); });
    dialog.PopupMenu1 = menu.menu;
    dialog.Pesquisar1 = menu.search;
    dialog.OK1 = menu.ok;
    dialog.Cancela1 = menu.cancela;
    const LocateMenu second = addLocateMenu(menus, locateCarrier, locateName, locateCaption, std::move(locate));
    dialog.PopupMenu2 = second.menu;
    return second.item;
}

/// "&OK" and "&Cancela" run the dialog's handlers as its events.
template <class Dialog>
void connectOkAndCancela(Dialog &dialog) {
    QObject::connect(dialog.B_OK, &QToolButton::clicked, &dialog,
                     dialog.app().handler(&dialog, [&dialog] { dialog.B_OKClick(); }));
    QObject::connect(dialog.B_Cancela, &QToolButton::clicked, &dialog,
                     dialog.app().handler(&dialog, [&dialog] { dialog.B_CancelaClick(); }));
}

}  // namespace conferencia::lookup
