#include "lookup/dialogs/tf_pesquisa_global5_report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "lookup/composition/search_operators.h"
#include "lookup/composition/statement_assembly.h"
#include "lookup/composition/statement_text.h"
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
namespace {

constexpr int kDataColumnsOfGrid = 9;
constexpr int kSelectionColumnWidth = 41;
constexpr int kFirstDataColumnMinimumWidth = 50;

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : ui::Form(parent), Query("Data_Base"), search_(SearchControls::create(this, kOperadoresPesquisa5)) {
    QHBoxLayout *toolbar = setUpLookupDialog(*this, QStringLiteral("F_PesquisaGlobal5Report"), 526, 380);

    Panel1 = makeSearchPanel(this);
    adoptSearchControls(*this, search_, Panel1);
    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto *status = new QHBoxLayout(pnlAtivo);
    status->setContentsMargins(0, 0, 0, 0);
    status->addWidget(chkAtivos);
    status->addWidget(chkInativos);
    status->addStretch();
    auto *panel = new QGridLayout(Panel1);
    panel->setContentsMargins(6, 4, 6, 4);
    panel->setVerticalSpacing(2);
    panel->addWidget(ComboBox1, 0, 0);
    panel->addWidget(ComboBox2, 0, 1);
    panel->addWidget(Word_Search, 1, 0, 1, 2);
    panel->addWidget(pnlAtivo, 2, 0, 1, 2);
    auto *cases = new QVBoxLayout;
    cases->setSpacing(0);
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    cases->addStretch();
    panel->addLayout(cases, 0, 2, 3, 1);
    panel->setColumnStretch(0, 3);
    panel->setColumnStretch(1, 1);

    cxGrid1 = makeLookupGrid(this, QStringLiteral("cxGrid1"), Query, GridColumns::LocallySorted);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFrameShape(QFrame::StyledPanel);
    b_SelecionarTodos = makePictureButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                          QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos = makePictureButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                         QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogDiscardButton);
    b_InverterSelecao = makePictureButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                          QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    auto *bottom = new QHBoxLayout(pnlMultiplasSelecao);
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->addWidget(b_SelecionarTodos);
    bottom->addWidget(b_DesmarcarTodos);
    bottom->addWidget(b_InverterSelecao);
    bottom->addStretch();

    layOutDialog(this, toolbar, Panel1, cxGrid1, pnlMultiplasSelecao);

    menus_ = new ContextMenus(this, [this](const std::function<void()> &handler) { dispatch(handler); });
    Localizar1 = addLookupMenus(*this, *menus_, this, QStringLiteral("&Localizar"), [this] { B_LocalizaClick(); }, Word_Search,
                               QStringLiteral("Localizar1"), QStringLiteral("Localizar"), [this] { Localizar1Click(); });

    connectOkAndCancela(*this);
    connect(B_Localiza, &QToolButton::clicked, this, app().handler(this, [this] { B_LocalizaClick(); }));
    connect(Word_Search, &QLineEdit::textChanged, this, app().handler(this, [this] { Word_SearchChange(); }));
    connect(chkAtivos, &QCheckBox::toggled, this, app().handler(this, [this] { B_LocalizaClick(); }));
    connect(chkInativos, &QCheckBox::toggled, this, app().handler(this, [this] { B_LocalizaClick(); }));
    connect(cxGrid1, &QueryGrid::doubleClicked, this, app().handler(this, [this] { cxGrid1DBTableView1DblClick(); }));
    connect(b_SelecionarTodos, &QToolButton::clicked, this, app().handler(this, [this] { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, app().handler(this, [this] { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            app().handler(this, [this] { b_InverterSelecaoClick(); }));
    connect(cxGrid1, &QueryGrid::refreshed, this, [this] { layOutColumns(); });
    Word_SearchChange();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::FormCreate() {
    ui::Form::FormCreate();
    LimparParametros();
}

void TF_PesquisaGlobal5Report::LimparParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

void TF_PesquisaGlobal5Report::MontarConsulta() {
    openStatement(Query, *cxGrid1, assembleReportStatement(parametrosPesquisa.Sql));
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::optional<QStringList> result;
    try {
        TParametrosPesquisa &p = parametrosPesquisa;
        multiSelect_ = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multiSelect_);
        if (p.nomeCampoAtivo.empty() && upperAscii(p.Sql).find("ATIVO") != std::string::npos)
            p.nomeCampoAtivo = "ATIVO";
        statusPanelOn_ = !p.nomeCampoAtivo.empty();
        pnlAtivo->setVisible(statusPanelOn_);
        selectionColumn_.reset();
        statusEntry_.reset();
        statusColumn_.reset();
        cxGrid1->rowsModel().setMarkColumn(std::nullopt);
        cxGrid1->rowsModel().setStatusColumn(std::nullopt);
        MontarConsulta();
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        bindColumns();
        SearchControls::selectPosition(ComboBox1, p.DefaultField.toInt());
        SearchControls::selectPosition(ComboBox2, p.DefaultOperator.toInt());
        Word_SearchChange();

        if (showModal() == QDialog::Accepted) result = collectResult();
    } catch (const std::exception &) {
        // A rejected statement or a result the grid cannot show: no dialog, no message.
    }
    LimparParametros();
    Query.close();
    cxGrid1->refresh();
    return result;
}

void TF_PesquisaGlobal5Report::bindColumns() {
    const auto &columns = Query.rows().columns();
    const int count = static_cast<int>(columns.size());
    const int gridColumns = kDataColumnsOfGrid + 1 + (multiSelect_ ? 1 : 0);
    if (count > gridColumns)
        throw std::runtime_error("o resultado tem mais colunas do que a grade pode mostrar");
    const std::string &status = parametrosPesquisa.nomeCampoAtivo;
    ComboBox1->clear();
    for (int i = 0; i < count; ++i) {
        const std::string upper = upperAscii(columns[static_cast<size_t>(i)].name);
        if (statusPanelOn_ && upper == upperAscii(status) && !statusColumn_) statusColumn_ = i;
        if (upper == status) {
            statusEntry_ = i;
            continue;
        }
        if (multiSelect_ && upper == "SEL") {
            selectionColumn_ = i;
            continue;
        }
        ComboBox1->addItem(QString::fromStdString(columns[static_cast<size_t>(i)].name));
    }
    if (multiSelect_ && !selectionColumn_)
        throw std::runtime_error("a instrução não tem a coluna SEL da seleção múltipla");
    cxGrid1->rowsModel().setMarkColumn(selectionColumn_);
    cxGrid1->rowsModel().setStatusColumn(statusPanelOn_ ? statusColumn_ : std::nullopt);
    cxGrid1->refresh();
}

void TF_PesquisaGlobal5Report::layOutColumns() {
    const LookupRowsModel &rows = cxGrid1->rowsModel();
    QHeaderView *header = cxGrid1->horizontalHeader();
    for (int c = 0; c < rows.columnCount(); ++c) cxGrid1->setColumnHidden(c, statusEntry_ && *statusEntry_ == c);
    cxGrid1->sizeColumnsToContents();
    for (int c = 0; c < rows.columnCount(); ++c) {
        if (selectionColumn_ && *selectionColumn_ == c) {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            cxGrid1->setColumnWidth(c, kSelectionColumnWidth);
        }
    }
    for (int c = 0; c < rows.columnCount(); ++c) {
        if (cxGrid1->isColumnHidden(c) || (selectionColumn_ && *selectionColumn_ == c)) continue;
        if (header->sectionResizeMode(c) == QHeaderView::Interactive && cxGrid1->columnWidth(c) < kFirstDataColumnMinimumWidth)
            cxGrid1->setColumnWidth(c, kFirstDataColumnMinimumWidth);
        break;
    }
}

ParameterizedText TF_PesquisaGlobal5Report::Predicado(std::string_view operatorName, std::string_view word) const {
    return lookup::Predicado(operatorName, word, wordParameterName(Query.sqlText()));
}

void TF_PesquisaGlobal5Report::FormShow() {
    ui::Form::FormShow();
    Word_Search->setFocus();
    Word_Search->selectAll();
    {
        const QSignalBlocker blockInativos(chkInativos);
        const QSignalBlocker blockAtivos(chkAtivos);
        chkInativos->setChecked(false);
        chkAtivos->setChecked(true);
    }
    search(true);
}

void TF_PesquisaGlobal5Report::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5Report::B_LocalizaClick() { search(false); }

void TF_PesquisaGlobal5Report::search(bool fromShow) {
    const bool ativos = chkAtivos->isChecked();
    const bool inativos = chkInativos->isChecked();
    if (statusPanelOn_ && !ativos && !inativos) {
        app().dialogs().message(this, ui::MessageKind::Information,
                                QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                                ui::MessageButtons::Ok);
        throw ui::SilentAbort();
    }
    MontarConsulta();
    {
        ui::BusyCursor busy(app().dialogs());
        std::optional<std::string> statusLine;
        if (statusPanelOn_) statusLine = statusConditionLine(parametrosPesquisa.nomeCampoAtivo, ativos, inativos);
        runSearch(Query, *cxGrid1, search_.request(), statusLine);
    }
    // The single-row rule; the search run as the dialog shows never confirms.
    if (Query.isEmpty()) return;
    if (Query.recordCount() >= 2) {
        cxGrid1->goToFirstRow();
        throw ui::SilentAbort();
    }
    if (!fromShow) B_OKClick();
}

void TF_PesquisaGlobal5Report::Localizar1Click() {
    B_LocalizaClick();
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal5Report::B_OKClick() { done(QDialog::Accepted); }

void TF_PesquisaGlobal5Report::B_CancelaClick() { done(QDialog::Rejected); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    if (cxGrid1->rowCount() == 0) return;
    if (multiSelect_ && selectionColumn_) cxGrid1->rowsModel().setMark(cxGrid1->currentSourceRow(), 1);
    B_OKClick();
}

void TF_PesquisaGlobal5Report::changeMarks(MarkChange change) {
    if (!selectionColumn_ || cxGrid1->rowCount() == 0) return;
    LookupRowsModel &rows = cxGrid1->rowsModel();
    const int remembered = cxGrid1->currentIndex().isValid() ? cxGrid1->currentIndex().row() : 0;
    for (int viewRow = 0; viewRow < cxGrid1->rowCount(); ++viewRow) {
        const int row = cxGrid1->sourceRow(viewRow);
        switch (change) {
            case MarkChange::Select: rows.setMark(row, 1); break;
            case MarkChange::Clear: rows.setMark(row, 0); break;
            case MarkChange::Invert: rows.setMark(row, rows.mark(row) == 0 ? 1 : 0); break;
        }
    }
    cxGrid1->goToViewRow(remembered);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { changeMarks(MarkChange::Select); }

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { changeMarks(MarkChange::Clear); }

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { changeMarks(MarkChange::Invert); }

int TF_PesquisaGlobal5Report::selectionMark(int resultRow) const { return cxGrid1->rowsModel().mark(resultRow); }

QStringList TF_PesquisaGlobal5Report::collectResult() const {
    const int field = parametrosPesquisa.ResultField.toInt();
    const int column = multiSelect_ ? field : field - 1;
    if (column < 0 || static_cast<size_t>(column) >= Query.rows().columnCount())
        throw std::out_of_range("ResultField fora das colunas do resultado");
    const auto text = [&](int row) {
        return QString::fromStdString(cellText(Query.rows(), static_cast<size_t>(row), static_cast<size_t>(column)));
    };
    QStringList list;
    const int rowCount = static_cast<int>(Query.recordCount());
    if (!multiSelect_) {
        const int row = cxGrid1->currentSourceRow();
        if (row >= 0) list.append(text(row));
    } else if (rowCount == 1) {
        list.append(text(0));
    } else {
        for (int row = 0; row < rowCount; ++row)
            if (selectionMark(row) == 1) list.append(text(row));
    }
    return list;
}

}  // namespace conferencia::lookup
