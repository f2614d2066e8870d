/*
 * Assembles the common parts of a lookup dialog from the helpers for buttons, grid and context
 * menus. Each function creates or adjusts one part under fixed object names and returns its
 * pointers, keeping nothing itself. Widgets belong to the dialog through Qt parenting, while menus
 * and their handlers go through the dialog's ContextMenus. A grid is returned already attached to
 * its query, but its rows appear only after the query is opened and the grid refreshed.
 */
#include "lookup/dialogs/dialog_setup.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <initializer_list>
#include <utility>

#include "lookup/dialogs/context_menus.h"
#include "lookup/dialogs/dialog_chrome.h"
#include "lookup/dialogs/query_grid.h"
#include "lookup/dialogs/search_panel.h"

namespace conferencia::lookup {

void setUpLookupWindow(QWidget *dialog, const QString &objectName, int width, int height) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(QStringLiteral("Pesquisa "));
    applyDialogFont(dialog);
    dialog->resize(width, height);
}

LookupToolbar makeLookupToolbar(QWidget *dialog, bool withLocaliza) {
    LookupToolbar bar;
    // Created without a parent so that the dialog can nest it in its main layout, which then takes
    // ownership.
    bar.layout = new QHBoxLayout;
    bar.layout->setSpacing(0);
    bar.ok = makeToolbarButton(dialog, QStringLiteral("B_OK"), QStringLiteral("&OK"), QStyle::SP_DialogOkButton);
    bar.cancela = makeToolbarButton(dialog, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                    QStyle::SP_DialogCancelButton);
    if (withLocaliza) {
        bar.localiza = makeToolbarButton(dialog, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                         QStyle::SP_FileDialogContentsView);
        bar.localiza->setToolTip(QStringLiteral("Localiza um registro"));
    }
    bar.tabela = makeToolbarButton(dialog, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"),
                                   QStyle::SP_FileDialogDetailedView);
    // Hidden explicitly, so showing the dialog does not reveal it; the layout reserves no space
    // for a hidden widget.
    bar.tabela->setVisible(false);
    // `localiza` stays null when it was not asked for, hence the check before adding. The order of
    // this list is the order from left to right.
    for (QToolButton *b : {bar.ok, bar.cancela, bar.localiza, bar.tabela})
        if (b) bar.layout->addWidget(b);
    // The stretch takes the spare width, which keeps the buttons together on the left.
    bar.layout->addStretch();
    return bar;
}

QFrame *makeSearchPanel(QWidget *dialog) {
    auto *panel = new QFrame(dialog);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// Call this before the dialog is shown, since setParent hides a widget that is already visible.
// All six pointers must be set. The list type is spelled out because the controls are of different
// widget classes.
void moveSearchControls(const SearchControls &controls, QWidget *panel) {
    for (QWidget *w : std::initializer_list<QWidget *>{controls.ComboBox1, controls.ComboBox2, controls.Word_Search,
                                                       controls.RadioMaiuscula, controls.RadioMinuscula,
                                                       controls.RadioIdentico})
        w->setParent(panel);
}

QueryGrid *makeLookupGrid(QWidget *dialog, const QString &objectName, db::Query &query, GridColumns columns) {
    auto *grid = new QueryGrid(dialog);
    // Connected to `refreshed`, which setQuery below does not emit, so the columns are first sized
    // at the first refresh() after this call.
    if (columns == GridColumns::SizedToContents)
        QObject::connect(grid, &QueryGrid::refreshed, grid, &QueryGrid::sizeColumnsToContents);
    grid->setObjectName(objectName);
    // Sorting puts another model into the view, so it is enabled before setQuery selects a row;
    // replacing the model later would lose that selection.
    if (columns == GridColumns::LocallySorted) grid->enableLocalSorting();
    grid->setQuery(&query);
    applySelectionColours(grid);
    return grid;
}

// Items appear in the order they are added. The shortcuts act only while the focus is on `carrier`
// or inside it, so Esc pressed elsewhere in the dialog does not reach this menu.
LookupMenu addLookupMenu(ContextMenus &menus, QWidget *carrier, const QString &searchCaption,
                         std::function<void()> search, std::function<void()> ok, std::function<void()> cancela) {
    LookupMenu m;
    m.menu = menus.attach(carrier, QStringLiteral("PopupMenu1"));
    m.search = menus.addItem(m.menu, QStringLiteral("Pesquisar1"), searchCaption, QKeySequence(Qt::Key_F3),
                             std::move(search));
    menus.addSeparator(m.menu, QStringLiteral("N1"));
    m.ok = menus.addItem(m.menu, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return),
                         std::move(ok));
    m.cancela = menus.addItem(m.menu, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                              QKeySequence(Qt::Key_Escape), std::move(cancela));
    return m;
}

// This menu shares Enter with the OK item of the other one. With the focus in the word box and
// this menu carried there, its item is the nearest enabled one and runs instead of OK.
LocateMenu addLocateMenu(ContextMenus &menus, QWidget *carrier, const QString &itemName, const QString &caption,
                         std::function<void()> handler) {
    LocateMenu m;
    m.menu = menus.attach(carrier, QStringLiteral("PopupMenu2"));
    m.item = menus.addItem(m.menu, itemName, caption, QKeySequence(Qt::Key_Return), std::move(handler));
    return m;
}

}  // namespace conferencia::lookup
