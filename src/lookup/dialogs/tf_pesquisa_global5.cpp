/*
 * Offers a searchable, re-orderable result in which a search that finds exactly one row confirms
 * it at once. Open runs the wrapped statement with its initial order, fills the search columns
 * without ROWID, shows the dialog and returns one cell of the current row. Each grid refresh
 * triggers QueryAfterOpen, which hides ROWID columns in the view while they stay in the result.
 * The search button follows the word box through Word_SearchChange, and wordSearchOn_ tells
 * FormShow where the focus belongs.
 */
#include "lookup/dialogs/tf_pesquisa_global5.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "lookup/composition/rowid_column.h"
#include "lookup/composition/search_operators.h"
#include "lookup/composition/statement_assembly.h"
#include "lookup/composition/word_parameter.h"
#include "lookup/dialogs/context_menus.h"
#include "lookup/dialogs/dialog_chrome.h"
#include "lookup/dialogs/dialog_setup.h"
#include "lookup/dialogs/lookup_rows_model.h"
#include "lookup/dialogs/query_actions.h"
#include "lookup/dialogs/query_grid.h"
#include "lookup/dialogs/row_values.h"
#include "platform/ui/silent_abort.h"

namespace conferencia::lookup {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : ui::Form(parent), Query("Data_Base"), search_(SearchControls::create(this, kOperadoresPesquisa5)) {
    QHBoxLayout *toolbar = setUpLookupDialog(*this, QStringLiteral("F_PesquisaGlobal5"), 540, 438);

    Panel1 = makeSearchPanel(this);
    // Needed before the layout and the connections below, which use the dialog's own pointers to
    // these controls.
    adoptSearchControls(*this, search_, Panel1);
    auto *panel = new QGridLayout(Panel1);
    panel->setContentsMargins(6, 4, 6, 4);
    panel->setVerticalSpacing(2);
    panel->addWidget(ComboBox1, 0, 0);
    panel->addWidget(ComboBox2, 0, 1);
    panel->addWidget(Word_Search, 1, 0, 1, 2);
    auto *cases = new QVBoxLayout;
    cases->setSpacing(0);
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    panel->addLayout(cases, 0, 2, 2, 1);
    panel->setColumnStretch(0, 3);
    panel->setColumnStretch(1, 1);

    // Columns as wide as their contents, as the multi-select dialog sizes them.
    DBGrid1 = makeLookupGrid(this, QStringLiteral("DBGrid1"), Query, GridColumns::SizedToContents);

    layOutDialog(this, toolbar, Panel1, DBGrid1);

    menus_ = new ContextMenus(this, [this](const std::function<void()> &handler) { dispatch(handler); });
    Localizar1 = addLookupMenus(*this, *menus_, this, QStringLiteral("&Localizar"), [this] { B_LocalizaClick(); }, Word_Search,
                               QStringLiteral("Localizar1"), QStringLiteral("Localizar"), [this] { Localizar1Click(); });

    connectOkAndCancela(*this);
    connect(B_Localiza, &QToolButton::clicked, this, app().handler(this, [this] { B_LocalizaClick(); }));
    connect(Word_Search, &QLineEdit::textChanged, this, app().handler(this, [this] { Word_SearchChange(); }));
    connect(DBGrid1, &QueryGrid::doubleClicked, this, app().handler(this, [this] { B_OKClick(); }));
    connect(DBGrid1, &QueryGrid::titleClicked, this,
            app().handler(this, [this](int column) { DBGrid1TitleClick(column); }));
    // Connected in the constructor so that it is in place before Open runs its first statement.
    connect(DBGrid1, &QueryGrid::refreshed, this, [this] { QueryAfterOpen(); });
    // textChanged is emitted on a change, not for the initial text, so the button's starting state
    // is set by hand: disabled while the box is empty.
    Word_SearchChange();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QVariant TF_PesquisaGlobal5::Open(const std::string &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const std::string &OrderField) {
    // Runs before the controls are set up, since the column names come from its result; an
    // exception leaves the dialog unshown.
    openStatement(Query, *DBGrid1, assembleStatement(SQL, OrderField));

    if (Style == pgStyle::pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        std::vector<std::string> names;
        for (const db::ColumnInfo &column : Query.rows().columns()) names.push_back(column.name);
        // Dropping ROWID can shift positions, so the default is resolved together with the
        // filtered names. The selected value is used directly as a combo box index, without the
        // 1-based conversion of selectPosition, and an absent one becomes -1, no selection.
        const SearchColumns columns = searchColumnsWithoutRowId(names, DefaultField);
        ComboBox1->clear();
        for (const std::string &name : columns.names) ComboBox1->addItem(QString::fromStdString(name));
        ComboBox1->setCurrentIndex(columns.selected ? static_cast<int>(*columns.selected) : -1);
        SearchControls::selectPosition(ComboBox2, DefaultOperator);
        wordSearchOn_ = true;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        wordSearchOn_ = false;
    }
    // The word survives from one Open to the next, so the button state is worked out again from
    // whatever the box holds.
    Word_SearchChange();

    QVariant result;
    if (showModal() == QDialog::Accepted) {
        const int row = DBGrid1->currentSourceRow();
        // ResultField counts all result columns, hidden ones included, because it indexes Query's
        // rows and not the grid. If ROWID is column 1 and a name column 2, ResultField 1 returns
        // the ROWID although the user never sees it.
        if (row >= 0 && Query.active() && ResultField >= 1 &&
            static_cast<size_t>(ResultField) <= Query.rows().columnCount())
            result = cellValue(Query.rows(), static_cast<size_t>(row), static_cast<size_t>(ResultField - 1));
    }
    Query.close();
    DBGrid1->refresh();
    return result;
}

ParameterizedText TF_PesquisaGlobal5::Predicado(std::string_view operatorName, std::string_view word) const {
    // Qualified with lookup:: because the member's own name hides the free function; the parameter
    // name is taken from the statement as it stands now.
    return lookup::Predicado(operatorName, word, wordParameterName(Query.sqlText()));
}

void TF_PesquisaGlobal5::FormShow() {
    ui::Form::FormShow();
    if (wordSearchOn_) {
        Word_Search->setFocus();
        // The previous word stays available, but typing replaces it at once.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5::B_LocalizaClick() {
    {
        // The inner block ends the busy object's life before the row count is judged, so it is
        // gone when the dialog closes or the abort is thrown.
        ui::BusyCursor busy(app().dialogs());
        runSearch(Query, *DBGrid1, search_.request());
    }
    // The single-row rule: one row confirms it; more stop here, on the first.
    if (Query.isEmpty()) return;
    // No rows returned above with the dialog still open, and one row falls through to B_OKClick.
    // With 2 or more the user has to choose, starting from the first.
    if (Query.recordCount() >= 2) {
        DBGrid1->goToFirstRow();
        // Leaves the calling handler as well: started from Localizar1Click, the abort skips the
        // setFocus that follows there.
        throw ui::SilentAbort();
    }
    B_OKClick();
}

void TF_PesquisaGlobal5::Localizar1Click() {
    // The focus moves to the grid after a search with no row or one row; several rows end in the
    // abort.
    B_LocalizaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::B_OKClick() { done(QDialog::Accepted); }

void TF_PesquisaGlobal5::B_CancelaClick() { done(QDialog::Rejected); }

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    ui::BusyCursor busy(app().dialogs());
    reorderByTitle(Query, *DBGrid1, column);
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    const LookupRowsModel &rows = DBGrid1->rowsModel();
    // Sets the flag both ways for each column, so a position hidden for one statement's ROWID is
    // shown again when the next statement has an ordinary column there.
    for (int c = 0; c < rows.columnCount(); ++c)
        DBGrid1->setColumnHidden(c, isRowIdColumn(rows.columnName(c).toStdString()));
}

}  // namespace conferencia::lookup
