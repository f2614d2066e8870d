#pragma once
// TF_PesquisaGlobal2, the word-search lookup dialog: wraps the caller's
// statement, lets the user search it by column, operator, case mode and
// word, re-order it by a column title, and confirm one row. Unlike
// TF_PesquisaGlobal2 a search that finds one row leaves it on show, a ROWID
// column is listed and shown like any other, there is no initial ordering,
// and the search button sits in the search panel, always enabled.

#include <QVariant>

#include <string>
#include <string_view>

#include "lookup/composition/where_line.h"
#include "lookup/dialogs/search_panel.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace conferencia::lookup {

class ContextMenus;
class QueryGrid;

class TF_PesquisaGlobal2 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    /// Runs the wrapped `SQL` and shows the dialog modally. `ResultField` and
    /// `DefaultField` are 1-based among the result columns; `DefaultOperator`
    /// is 1-based in this dialog's operator list (1 "Contendo"). Returns the value of column ResultField of the confirmed
    /// row, or Null (an invalid QVariant) on cancel, for an empty result or
    /// a ResultField out of range. A statement the database rejects
    /// propagates before the dialog is shown.
    QVariant Open(const std::string &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    /// The WHERE-line predicate for an operator name and a word already
    /// cased and trimmed, comparing with the dialog's word parameter.
    ParameterizedText Predicado(std::string_view operatorName, std::string_view word) const;

    db::Query Query;

    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QToolButton *B_Tabela;
    QFrame *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QToolButton *B_Pesquisa;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QueryGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    void B_PesquisaClick();
    void B_OKClick();
    void B_CancelaClick();
    void Localizar1Click();
    void DBGrid1TitleClick(int column);

protected:
    void FormShow() override;

private:
    SearchControls search_;
    ContextMenus *menus_;
    bool wordSearchOn_ = false;
};

}  // namespace conferencia::lookup
