#pragma once
// TF_PesquisaGlobal, the classic lookup dialog. The caller writes a whole
// statement into `Query` (optionally with a text parameter :WordSearch that
// the typed word fills as an upper-cased LIKE pattern), calls Open, and
// gets the value of column `ResultField` of the confirmed row; `Results`
// keeps every value of that row.

#include <QVariant>

#include <vector>

#include "platform/db/query.h"
#include "platform/ui/form.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace conferencia::lookup {

class ContextMenus;
class QueryGrid;

class TF_PesquisaGlobal : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    /// 1-based position of the column whose value Open returns.
    int ResultField = 1;
    /// True: the search panel is offered and the statement has :WordSearch.
    bool WordSearch = false;
    /// Every value of the row confirmed last, column 1 in element 0 (an
    /// invalid QVariant for null); unchanged by a cancel.
    std::vector<QVariant> Results;

    /// The dialog's query on "Data_Base"; the caller fills it before Open.
    db::Query Query;

    /// Shows the dialog modally. Returns the value of column ResultField of
    /// the confirmed row (Null, an invalid QVariant, when the result is
    /// empty or ResultField is out of range) and refills Results; returns
    /// Null on cancel. Closes Query in both cases.
    QVariant Open();
    /// Results[index - 1]; std::out_of_range outside 1..Results.size().
    QVariant GetResults(int index) const;

    // Controls, named as the window is designed.
    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QToolButton *B_Tabela;
    QFrame *Panel1;
    QLabel *Label1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QLineEdit *Word_Search;
    QToolButton *B_Pesquisa;
    QueryGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Pesquisar2;

    // Event handlers.
    void B_PesquisaClick();
    void B_OKClick();
    void B_CancelaClick();
    void Pesquisar2Click();
    void DBGrid1TitleClick(int column);

protected:
    void FormShow() override;

private:
    /// The upper-cased, trimmed word as a pattern by the selected mode.
    std::string wordPattern() const;

    ContextMenus *menus_;
};

}  // namespace conferencia::lookup
