/*
 * Runs a statement supplied by the caller in a modal grid and hands back the values of the
 * confirmed row. Open shows the dialog; FormShow then executes the query, so the rows are fetched
 * during showing and not before it. Each search closes the query, binds a new LIKE pattern built
 * from the word and the mode buttons, and opens it again. Title clicks go to OrdenarPorColuna.
 * After the dialog ends, Open copies the values out before it closes the query, which is shared by
 * all these steps.
 */
#include "lookup/dialogs/tf_pesquisa_global.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "lookup/composition/statement_text.h"
#include "lookup/dialogs/context_menus.h"
#include "lookup/dialogs/dialog_chrome.h"
#include "lookup/dialogs/dialog_setup.h"
#include "lookup/dialogs/ordenar_por_coluna.h"
#include "lookup/dialogs/query_actions.h"
#include "lookup/dialogs/query_grid.h"
#include "lookup/dialogs/row_values.h"

namespace conferencia::lookup {

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : ui::Form(parent), Query("Data_Base") {
    QHBoxLayout *toolbar = setUpLookupDialog(*this, QStringLiteral("F_PesquisaGlobal"), 426, 336);

    Panel1 = makeSearchPanel(this);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    // The three mode buttons share Panel1 as parent and are therefore exclusive, which lets
    // wordPattern treat the third as the remaining case.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = makeFlatButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    auto *modes = new QHBoxLayout;
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch();
    auto *word = new QHBoxLayout;
    word->addWidget(Word_Search, 1);
    word->addWidget(B_Pesquisa);
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(6, 4, 6, 4);
    panel->setSpacing(3);
    panel->addLayout(modes);
    panel->addLayout(word);

    // Columns as wide as their contents, as the multi-select dialog sizes them.
    DBGrid1 = makeLookupGrid(this, QStringLiteral("DBGrid1"), Query, GridColumns::SizedToContents);

    layOutDialog(this, toolbar, Panel1, DBGrid1);

    // Menu entries run through dispatch and the buttons below through app().handler, but both lead
    // to the same click methods.
    menus_ = new ContextMenus(this, [this](const std::function<void()> &handler) { dispatch(handler); });
    Pesquisar2 = addLookupMenus(*this, *menus_, DBGrid1, QStringLiteral("&Pesquisar"), [this] { B_PesquisaClick(); }, Panel1,
                               QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"), [this] { Pesquisar2Click(); });

    connectOkAndCancela(*this);
    connect(B_Pesquisa, &QToolButton::clicked, this, app().handler(this, [this] { B_PesquisaClick(); }));
    connect(DBGrid1, &QueryGrid::doubleClicked, this, app().handler(this, [this] { B_OKClick(); }));
    connect(DBGrid1, &QueryGrid::titleClicked, this,
            app().handler(this, [this](int column) { DBGrid1TitleClick(column); }));
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

// Typing " silva " gives "%SILVA%" for Conteúdo, "SILVA%" for Iniciado por and "%SILVA" for
// Finalizado por. An empty word leaves just the wildcards, "%%" or "%", which LIKE matches against
// every non-null value.
std::string TF_PesquisaGlobal::wordPattern() const {
    const std::string word = trimBlanksAndControls(upperAscii(Word_Search->text().toStdString()));
    if (RadioButton1->isChecked()) return "%" + word + "%";
    if (RadioButton2->isChecked()) return word + "%";
    return "%" + word;
}

void TF_PesquisaGlobal::FormShow() {
    ui::Form::FormShow();
    Pesquisar1->setEnabled(WordSearch);
    // Cleared before wordPattern is called below, so each showing starts from an empty word. The
    // mode buttons are not reset here and keep their last choice.
    Word_Search->clear();
    // The destructor refreshes the grid on every way out of FormShow, including an exception from
    // binding or opening, so the grid does not go on showing rows from before the close.
    struct Refresh {
        QueryGrid *grid;
        ~Refresh() { grid->refresh(); }
    } refresh{DBGrid1};
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        Query.close();
        bindWordSearch(Query, wordPattern());
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    // Without a word search this is the first close, and it makes a query the caller left open run
    // again with its current text.
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    // The old result is closed before the parameter changes, and the new pattern takes effect when
    // the query is opened again.
    Query.close();
    bindWordSearch(Query, wordPattern());
    reopenQuery(Query, *DBGrid1);
}

void TF_PesquisaGlobal::B_OKClick() { done(QDialog::Accepted); }

void TF_PesquisaGlobal::B_CancelaClick() { done(QDialog::Rejected); }

void TF_PesquisaGlobal::Pesquisar2Click() {
    B_PesquisaClick();
    // Reached when the search returns normally; an exception from it leaves the focus where it
    // was.
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) { OrdenarPorColuna(*DBGrid1, column); }

QVariant TF_PesquisaGlobal::Open() {
    QVariant result;
    if (showModal() == QDialog::Accepted) {
        // An inactive query has no columns to read, so Results ends up empty instead of touching
        // rows that are not there.
        const size_t columns = Query.active() ? Query.rows().columnCount() : 0;
        const int row = DBGrid1->currentSourceRow();
        // Done for every confirmation, even without a current row: a result with 3 columns and no
        // rows leaves three Null elements. A cancel skips this block and keeps the earlier values.
        Results.assign(columns, QVariant());
        if (row >= 0)
            for (size_t c = 0; c < columns; ++c) Results[c] = cellValue(Query.rows(), static_cast<size_t>(row), c);
        // ResultField 2 reads element 1. The lower bound is tested before the cast, since a
        // negative number would turn into a huge size_t.
        if (ResultField >= 1 && static_cast<size_t>(ResultField) <= Results.size())
            result = Results[static_cast<size_t>(ResultField - 1)];
    }
    // The values have been copied into QVariants by now, so the rows can go; the refresh then
    // makes the grid follow the closed query.
    Query.close();
    DBGrid1->refresh();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || static_cast<size_t>(index) > Results.size())
        throw std::out_of_range("GetResults: índice " + std::to_string(index) + " fora de 1.." +
                                std::to_string(Results.size()));
    return Results[static_cast<size_t>(index - 1)];
}

}  // namespace conferencia::lookup
