#pragma once
// TF_PesquisaGlobal5, the word-search lookup dialog (grid variant): wraps
// the caller's statement, lets the user search it by column, operator,
// case mode and word, re-order it by a column title, and confirm one row.
// A search that finds exactly one row confirms it at once. A ROWID column
// is neither offered for searching nor shown.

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

class TF_PesquisaGlobal5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    /// Runs the wrapped `SQL` (ordered by `OrderField` when it is not blank)
    /// and shows the dialog modally. `ResultField` and `DefaultField` are
    /// 1-based among all result columns (ROWID included); `DefaultOperator`
    /// is 1-based in this dialog's operator list (1 "Iniciado", 3
    /// "Contendo"). Returns the value of column ResultField of the confirmed
    /// row, or Null (an invalid QVariant) on cancel, for an empty result or
    /// a ResultField out of range. A statement the database rejects
    /// propagates before the dialog is shown.
    QVariant Open(const std::string &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const std::string &OrderField = {});

    /// The WHERE-line predicate for an operator name and a word already
    /// cased and trimmed, comparing with the dialog's word parameter.
    ParameterizedText Predicado(std::string_view operatorName, std::string_view word) const;

    db::Query Query;

    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QToolButton *B_Localiza;
    QToolButton *B_Tabela;
    QFrame *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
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

    void B_LocalizaClick();
    void B_OKClick();
    void B_CancelaClick();
    void Localizar1Click();
    void DBGrid1TitleClick(int column);
    void Word_SearchChange();
    void QueryAfterOpen();

protected:
    void FormShow() override;

private:
    SearchControls search_;
    ContextMenus *menus_;
    bool wordSearchOn_ = false;
};

}  // namespace conferencia::lookup
