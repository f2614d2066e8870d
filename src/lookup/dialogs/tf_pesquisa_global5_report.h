#pragma once
// TF_PesquisaGlobal5Report, the multi-select lookup dialog. The caller
// fills `parametrosPesquisa`, calls Open, and gets the values of the
// returned column of the chosen rows as texts. In multi-select mode the
// statement's first column SEL gives each row's starting mark; marks are
// kept in the dialog's own copy of the rows and never reach the database.
// An optional status column (1 active, 0 inactive) can be filtered by the
// "Ativos"/"Inativos" boxes; inactive rows are drawn in red.

#include <QStringList>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>

#include "lookup/composition/where_line.h"
#include "lookup/dialogs/search_panel.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace conferencia::lookup {

class ContextMenus;
class QueryGrid;

struct TParametrosPesquisa {
    /// The caller's statement, a SELECT usable as an inline view.
    std::string Sql;
    /// 1-based position among the data columns of the returned column.
    QVariant ResultField = 1;
    /// 1-based position of the preselected search column (data columns only).
    QVariant DefaultField = 2;
    /// 1-based position of the preselected operator (3 is "Contendo").
    QVariant DefaultOperator = 3;
    /// Name of the status column, upper case; empty when there is none.
    std::string nomeCampoAtivo;
    /// Carried for callers; this dialog always offers the search panel.
    pgStyle Style = pgStyle::pgWordSearch;
    /// Multi-select mode: the statement starts with the column SEL.
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    /// Set before every Open; put back to its defaults after every use.
    TParametrosPesquisa parametrosPesquisa;

    /// Shows the dialog modally. On confirmation returns the texts of the
    /// returned column: in single mode the current row's (none for an empty
    /// result); in multi-select mode every marked row's in result order
    /// (the one row's, marked or not, when there is exactly one; an empty
    /// list when none is marked). A null value is returned as an empty
    /// text, so the list always holds one entry per chosen row. Returns
    /// nothing on cancel, when the statement is rejected, when it has more
    /// columns than the grid can show (more than 11 in multi-select mode,
    /// 10 otherwise, selection and status columns counted) or lacks SEL in
    /// multi-select mode; no message is shown then.
    std::optional<QStringList> Open();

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
    QFrame *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;
    QueryGrid *cxGrid1;
    QFrame *pnlMultiplasSelecao;
    QToolButton *b_SelecionarTodos;
    QToolButton *b_DesmarcarTodos;
    QToolButton *b_InverterSelecao;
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
    void Word_SearchChange();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    /// Mark of a result row as the dialog holds it (multi-select mode).
    int selectionMark(int resultRow) const;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    enum class MarkChange { Select, Clear, Invert };
    void changeMarks(MarkChange change);
    void MontarConsulta();
    void LimparParametros();
    /// Notes the selection and status columns of the result and fills the
    /// search-column list with the data columns.
    void bindColumns();
    /// Column visibility and widths, after every re-reading of the rows.
    void layOutColumns();
    void search(bool fromShow);
    QStringList collectResult() const;

    SearchControls search_;
    ContextMenus *menus_;
    bool multiSelect_ = false;
    bool statusPanelOn_ = false;
    std::optional<int> selectionColumn_;  // SEL, multi-select mode only
    std::optional<int> statusEntry_;      // the column named exactly nomeCampoAtivo: hidden, not searchable
    std::optional<int> statusColumn_;     // nomeCampoAtivo without regard to case: draws inactive rows red
};

}  // namespace conferencia::lookup
