/*
 * Lets the user search, re-order and confirm rows of a statement that is wrapped before it runs.
 * Open executes the statement first, because the search columns are filled from its result, then
 * sets up the panel, shows the dialog and reads the chosen cell. Searches and title clicks act on
 * the same Query and grid while the dialog is up, so the value returned comes from whatever result
 * is current at confirmation. wordSearchOn_ carries the chosen style from Open to FormShow.
 */
#include "lookup/dialogs/tf_pesquisa_global2.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "lookup/composition/search_operators.h"
#include "lookup/composition/statement_assembly.h"
#include "lookup/composition/word_parameter.h"
#include "lookup/dialogs/context_menus.h"
#include "lookup/dialogs/dialog_chrome.h"
#include "lookup/dialogs/dialog_setup.h"
#include "lookup/dialogs/query_actions.h"
#include "lookup/dialogs/query_grid.h"
#include "lookup/dialogs/row_values.h"

namespace conferencia::lookup {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : ui::Form(parent), Query("Data_Base"), search_(SearchControls::create(this, kOperadoresPesquisa2)) {
    QHBoxLayout *toolbar = setUpLookupDialog(*this, QStringLiteral("F_PesquisaGlobal2"), 705, 440);

    Panel1 = makeSearchPanel(this);
    // Has to come before the layout code, which uses the dialog's own ComboBox1, Word_Search and
    // radio button pointers. The controls were first created with the dialog itself as parent,
    // before Panel1 existed.
    adoptSearchControls(*this, search_, Panel1);
    B_Pesquisa = makeFlatButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    auto *panel = new QGridLayout(Panel1);
    panel->setContentsMargins(6, 4, 6, 4);
    panel->setVerticalSpacing(2);
    panel->addWidget(ComboBox1, 0, 0);
    panel->addWidget(ComboBox2, 0, 1);
    panel->addWidget(Word_Search, 0, 2);
    panel->addWidget(B_Pesquisa, 0, 3);
    auto *cases = new QHBoxLayout;
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    cases->addStretch();
    panel->addLayout(cases, 1, 0, 1, 4);
    panel->setColumnStretch(0, 2);
    panel->setColumnStretch(1, 1);
    panel->setColumnStretch(2, 3);

    // Columns as wide as their contents, as the multi-select dialog sizes them.
    DBGrid1 = makeLookupGrid(this, QStringLiteral("DBGrid1"), Query, GridColumns::SizedToContents);

    layOutDialog(this, toolbar, Panel1, DBGrid1);

    menus_ = new ContextMenus(this, [this](const std::function<void()> &handler) { dispatch(handler); });
    Localizar1 = addLookupMenus(*this, *menus_, this, QStringLiteral("&Pesquisar"), [this] { B_PesquisaClick(); }, Panel1,
                               QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), [this] { Localizar1Click(); });

    connectOkAndCancela(*this);
    connect(B_Pesquisa, &QToolButton::clicked, this, app().handler(this, [this] { B_PesquisaClick(); }));
    connect(DBGrid1, &QueryGrid::doubleClicked, this, app().handler(this, [this] { B_OKClick(); }));
    connect(DBGrid1, &QueryGrid::titleClicked, this,
            app().handler(this, [this](int column) { DBGrid1TitleClick(column); }));
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

QVariant TF_PesquisaGlobal2::Open(const std::string &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    // An exception here leaves Open before the panel is changed or the dialog shown.
    openStatement(Query, *DBGrid1, assembleStatement(SQL));

    if (Style == pgStyle::pgWordSearch) {
        Panel1->show();
        Pesquisar1->setEnabled(true);
        // The dialog object can be opened repeatedly, so the columns of the previous statement are
        // removed first. The typed word and the case mode are not reset here.
        ComboBox1->clear();
        for (const db::ColumnInfo &column : Query.rows().columns()) ComboBox1->addItem(QString::fromStdString(column.name));
        // Must follow the filling of the list, because the position is checked against its count.
        // A DefaultField of 0 leaves no column selected.
        SearchControls::selectPosition(ComboBox1, DefaultField);
        SearchControls::selectPosition(ComboBox2, DefaultOperator);
        wordSearchOn_ = true;
    } else {
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        wordSearchOn_ = false;
    }

    QVariant result;
    if (showModal() == QDialog::Accepted) {
        const int row = DBGrid1->currentSourceRow();
        // currentSourceRow gives -1 for an empty result, and ResultField is range-checked before
        // it becomes a zero-based index; if a test fails, the result stays Null. With 4 columns, 1
        // to 4 are accepted and 4 reads index 3.
        if (row >= 0 && Query.active() && ResultField >= 1 &&
            static_cast<size_t>(ResultField) <= Query.rows().columnCount())
            result = cellValue(Query.rows(), static_cast<size_t>(row), static_cast<size_t>(ResultField - 1));
    }
    // Closing waits until cellValue has produced its own QVariant, because the cell is read from
    // the query's rows.
    Query.close();
    DBGrid1->refresh();
    return result;
}

ParameterizedText TF_PesquisaGlobal2::Predicado(std::string_view operatorName, std::string_view word) const {
    // The lookup:: qualifier is needed, since the member of the same name would hide the free
    // function. The parameter name is worked out from the current statement text at each call, so
    // it follows whatever Query holds.
    return lookup::Predicado(operatorName, word, wordParameterName(Query.sqlText()));
}

void TF_PesquisaGlobal2::FormShow() {
    ui::Form::FormShow();
    // isVisibleTo asks whether the box would be visible once the dialog is, so the answer does not
    // depend on the window already being on screen. With the panel hidden it is false and the
    // focus is left alone.
    if (wordSearchOn_ && Word_Search->isVisibleTo(this)) Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    // The busy object lives until the handler is left, by return or by exception, and so covers
    // the whole search.
    ui::BusyCursor busy(app().dialogs());
    runSearch(Query, *DBGrid1, search_.request());
}

void TF_PesquisaGlobal2::Localizar1Click() {
    B_PesquisaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::B_OKClick() { done(QDialog::Accepted); }

void TF_PesquisaGlobal2::B_CancelaClick() { done(QDialog::Rejected); }

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) {
    // Re-ordering works on the statement through Query and not on the loaded rows, hence the busy
    // cursor here too.
    ui::BusyCursor busy(app().dialogs());
    reorderByTitle(Query, *DBGrid1, column);
}

}  // namespace conferencia::lookup
