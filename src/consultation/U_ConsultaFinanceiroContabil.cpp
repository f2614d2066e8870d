#include "consultation/U_ConsultaFinanceiroContabil.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "consultation/account_navigation.h"
#include "consultation/account_summary_tab.h"
#include "consultation/consultation_statements.h"
#include "consultation/date_editor.h"
#include "consultation/earlier_items_check.h"
#include "consultation/export_icon.h"
#include "consultation/lookup_combo.h"
#include "consultation/tab_status_line.h"
#include "data/grid_export/grid_export.h"
#include "data/session_routines.h"
#include "platform/db/database.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "platform/ui/background_work.h"
#include "platform/ui/silent_abort.h"
#include "reconciliation/finance_lists.h"
#include "reconciliation/summary.h"

namespace conferencia::consultation {

namespace {

constexpr int kFilterPanelHeight = 95;
constexpr int kLabelRightEdge = 140;  // the labels are right-aligned on this edge
constexpr int kEditorHeight = 21;
// The name the tab queries give their connection (the shared Data_Base).
constexpr const char *kQueryConnection = "data_base";

// The names the tab's pieces are known by, in the tab table's order.
struct TabNames {
    const char *grid, *bottomPanel, *exportButton;
};
// Row k belongs to entry k of consultationTabs(): buildTabs() reads both with the same index, so a
// tab moved in one table has to move in the other.
constexpr TabNames kTabNames[kTabCount] = {
    {"cxGrid2", "pnlTituloReceberFaturamento", "bExcelTituloReceberFaturamento"},
    {"cxGridTituloReceberDiversos", "pnlBotoesTituloReceberDiversos", "bExcelTituloReceberDiversos"},
    {"cxGridDevolucaoVendas", "pnlBotoesDevolucaoVendas", "bExcelDevolucaoVendas"},
    {"cxGridTituloPagarGeral", "pnlBotoesTituloPagarGeral", "bExcelTituloPagarGeral"},
    {"cxGridDevolucaoCompras", "pnlBotoesDevolucaoCompras", "bExcelDevolucaoCompras"},
    {"cxGridAdiantamentoClientes", "pnlBotoesAdiantamentoClientes", "bExcelAdiantamentoClientes"},
    {"cxGridCreditoIndefinido", "pnlBotoesCreditosIndefinidos", "bExcelCreditosIndefinidos"},
};

// The font is set before sizeHint() is asked, because the width decides the left edge. A text 50
// pixels wide starts at 140 - 50 = 90 and ends at 140, six pixels before the editors at 146.
QLabel *rightAlignedLabel(QWidget *parent, const char *name, const QString &text, int top) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(forms::windowFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int width = label->sizeHint().width();
    label->setGeometry(kLabelRightEdge - width, top - 2, width, 17);
    return label;
}

DateEditor *dateEditor(QWidget *parent, const char *name, int left, int top) {
    auto *editor = new DateEditor(parent);
    editor->setObjectName(QLatin1String(name));
    editor->setFont(forms::windowFont());
    editor->setGeometry(left, top, 140, kEditorHeight);
    return editor;
}

// Copies the tab's column definitions in their order; that order gives the column positions
// openAccountTabs() later filters by.
std::vector<grid::GridColumn> gridColumns(const TabDefinition &tab) {
    std::vector<grid::GridColumn> columns;
    for (const TabColumn &c : tab.columns) {
        grid::GridColumn column;
        column.caption = QString::fromUtf8(c.caption);
        column.fieldName = QString::fromUtf8(c.field);
        column.width = c.width;
        column.footerSum = c.footerSum;
        column.headerAlignment = c.centredHeader ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
        columns.push_back(std::move(column));
    }
    return columns;
}

}  // namespace

TF_ConsultaFinanceiroContabil::TF_ConsultaFinanceiroContabil(QWidget *parent)
    : TF_Consult_Form5(parent), Q_Empresa("Data_Base") {
    setObjectName(QStringLiteral("F_ConsultaFinanceiroContabil"));
    setWindowTitle(QStringLiteral("Consulta Conferência Financeira"));
    resize(kClientWidth, kClientHeight);
    Q_Empresa.setSql(kEmpresa);

    // "&Localizar" always shows its hint; "&Detalhes" and "&Imprime" are not used here.
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);
    b_grafico->setVisible(false);
    ToolButton2 = addToolDivider(QStringLiteral("ToolButton2"), 8);

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildFilterPanel();
    layout->addWidget(Panel3);
    buildTabs();
    loadGridLayouts(namedGrids());
    layout->addWidget(PageControl1, 1);
    buildMenu();

    pnlmensagem = new QLabel(body());
    pnlmensagem->setObjectName(QStringLiteral("pnlmensagem"));
    pnlmensagem->setAlignment(Qt::AlignCenter);
    QFont messageFont = forms::windowFont();
    messageFont.setPointSize(12);
    pnlmensagem->setFont(messageFont);
    pnlmensagem->setStyleSheet(QStringLiteral("QLabel { color: grey; background: palette(window); }"));
    pnlmensagem->setAutoFillBackground(true);
    pnlmensagem->resize(663, 165);
    pnlmensagem->hide();

    lblProgresso = new QLabel(pnlmensagem);
    lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    lblProgresso->setAlignment(Qt::AlignCenter);
    lblProgresso->setFont(forms::windowFont());
    lblProgresso->setGeometry(0, 112, 663, 17);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), pnlmensagem);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setFont(forms::windowFont());
    btnCancelar->setGeometry((663 - 90) / 2, 133, 90, 25);
    btnCancelar->setCursor(Qt::ArrowCursor);
    connect(btnCancelar, &QPushButton::clicked, this, app().handler(this, [this] { cancelSearch(); }));
}

// The queries are members and die right after this body, while the grids are child widgets that
// live until the QWidget base is destroyed. Without the detach the grids would outlive the rows
// they point at.
TF_ConsultaFinanceiroContabil::~TF_ConsultaFinanceiroContabil() {
    // The grids read the queries' rows: let go of them before the queries go.
    for (Tab &t : tabs_)
        if (t.grid) t.grid->setQuery(nullptr);
}

void TF_ConsultaFinanceiroContabil::buildFilterPanel() {
    Panel3 = new QFrame(body());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(kFilterPanelHeight);
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel3->setFrameShadow(QFrame::Raised);

    Label1 = rightAlignedLabel(Panel3, "Label1", QStringLiteral("Empresa"), 20);
    DBLookupComboBox1 = new LookupComboBox(Panel3);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setFont(forms::windowFont());
    DBLookupComboBox1->setGeometry(146, 16, 356, kEditorHeight);

    Label21 = rightAlignedLabel(Panel3, "Label21", QStringLiteral("Período"), 42);
    EdtDataInicial = dateEditor(Panel3, "EdtDataInicial", 146, 39);
    EdtDataFinal = dateEditor(Panel3, "EdtDataFinal", 290, 39);
    Label2 = rightAlignedLabel(Panel3, "Label2", QStringLiteral("Data Base"), 66);
    EdtDataBase = dateEditor(Panel3, "EdtDataBase", 146, 63);

    setTabOrder(DBLookupComboBox1, EdtDataInicial);
    setTabOrder(EdtDataInicial, EdtDataFinal);
    setTabOrder(EdtDataFinal, EdtDataBase);
    for (DateEditor *editor : {EdtDataInicial, EdtDataFinal, EdtDataBase})
        connect(editor, &QLineEdit::textChanged, this, [this] { markStaleTabs(); });
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] { markStaleTabs(); });
}

void TF_ConsultaFinanceiroContabil::buildTabs() {
    PageControl1 = new QTabWidget(body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFont(forms::windowFont());
    PageControl1->setDocumentMode(false);
    const QPixmap icon = exportSheetIcon();
    for (int k = 0; k < kTabCount; ++k) {
        Tab &t = tabs_[static_cast<std::size_t>(k)];
        t.definition = &consultationTabs()[static_cast<std::size_t>(k)];
        t.sheet = new QWidget(PageControl1);
        t.sheet->setObjectName(QLatin1String(t.definition->sheetName));

        t.query = std::make_unique<db::Query>(kQueryConnection);
        prepareTabQuery(*t.query, *t.definition);
        const TabDefinition *definition = t.definition;
        t.query->afterOpen = [definition](db::Query &opened) { applyMoneyFormats(opened, *definition); };

        t.grid = new grid::ResultGrid(t.sheet);
        t.grid->setObjectName(QLatin1String(kTabNames[k].grid));
        t.grid->setHandlerRunner([this](QObject *sender, const std::function<void()> &handler) {
            app().dispatch(sender, handler);
        });
        t.grid->setColumns(gridColumns(*t.definition));
        t.grid->setQuery(t.query.get());

        t.bottomPanel = new QFrame(t.sheet);
        t.bottomPanel->setObjectName(QLatin1String(kTabNames[k].bottomPanel));
        t.bottomPanel->setFixedHeight(30);
        t.exportButton = new QToolButton(t.bottomPanel);
        t.exportButton->setObjectName(QLatin1String(kTabNames[k].exportButton));
        t.exportButton->setAutoRaise(true);
        t.exportButton->setIcon(QIcon(icon));
        t.exportButton->setIconSize(icon.size());
        t.exportButton->setToolTip(QStringLiteral("Exportar"));
        t.exportButton->setGeometry(k == 0 || k == 2 ? -2 : 0, 3, 28, 27);
        connect(t.exportButton, &QToolButton::clicked, this, app().handler(this, [this, k] { exportClick(k); }));
        // Printing sits beside the export button and in the grid's menu.
        t.printButton = new QToolButton(t.bottomPanel);
        t.printButton->setObjectName(QStringLiteral("%1Imprimir").arg(QLatin1String(kTabNames[k].exportButton)));
        t.printButton->setAutoRaise(true);
        t.printButton->setText(QStringLiteral("Imprimir"));
        t.printButton->setToolTip(QStringLiteral("Imprimir as linhas mostradas (impressora ou PDF)"));
        t.printButton->setFont(forms::windowFont());
        t.printButton->setGeometry(28, 3, 60, 27);
        connect(t.printButton, &QToolButton::clicked, this, app().handler(this, [this, k] { printClick(k); }));
        t.printAction = new QAction(QStringLiteral("Imprimir"), t.grid);
        t.printAction->setObjectName(QStringLiteral("gridPrintAction"));
        connect(t.printAction, &QAction::triggered, this, app().handler(this, [this, k] { printClick(k); }));
        t.grid->addContextAction(t.printAction);
        // Beside the export button, which keeps its place.
        t.status = new TabStatusLine(*t.grid, t.bottomPanel);
        t.status->setObjectName(QStringLiteral("%1Linhas").arg(QLatin1String(kTabNames[k].bottomPanel)));
        t.status->setFont(forms::windowFont());
        auto *bottomLayout = new QHBoxLayout(t.bottomPanel);
        bottomLayout->setContentsMargins(94, 3, 6, 3);
        bottomLayout->addWidget(t.status, 1);

        auto *sheetLayout = new QVBoxLayout(t.sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        sheetLayout->setSpacing(0);
        sheetLayout->addWidget(t.grid, 1);
        sheetLayout->addWidget(t.bottomPanel);
        PageControl1->addTab(t.sheet, QString::fromUtf8(t.definition->caption));
    }
    tbResumoConta = new AccountSummaryTab(PageControl1);
    tbResumoConta->openAccount = [this](const reconciliation::SummaryRow &row) { openAccountTabs(row); };
    tbResumoConta->widenPeriod = [this](const QDate &first) {
        EdtDataInicial->setDate(first);
        B_Localiza->click();
    };
    PageControl1->addTab(tbResumoConta, AccountSummaryTab::caption());
    PageControl1->setTabToolTip(kSummaryTabIndex, QString::fromStdString(reconciliation::naturalSignRule() + "\n\n" +
                                                                         reconciliation::refundRule()));
}

void TF_ConsultaFinanceiroContabil::buildMenu() {
    // Each call appends to PopupMenu3, so the order of the calls below is the order in the menu.
    auto item = [this](const char *name, const QString &caption, const QKeySequence &shortcut) {
        // A "-" caption makes a separator; the text goes, or some styles draw it beside the line.
        const bool separator = caption == QLatin1String("-");
        auto *action = new QAction(separator ? QString() : caption, this);
        action->setObjectName(QLatin1String(name));
        action->setSeparator(separator);
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);  // the window's own action: the shortcut works from every control
        }
        PopupMenu3->addAction(action);
        return action;
    };
    N1 = item("N1", QStringLiteral("-"), {});
    Localizar1 = item("Localizar1", QStringLiteral("&Localizar"), QKeySequence(Qt::CTRL | Qt::Key_L));
    N2 = item("N2", QStringLiteral("-"), {});
    Cancelar1 = item("Cancelar1", QStringLiteral("Ca&ncelar"), QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(Localizar1, &QAction::triggered, this, app().handler(this, [this] { Localizar1Click(); }));
    // "Ca&ncelar" has something to cancel only while a search runs.
    connect(Cancelar1, &QAction::triggered, this, app().handler(this, [this] {
        if (running_) cancelSearch();
    }));
}

// Resets the filters at every show, so dates typed earlier are not kept. The period runs from 30
// days back to today: on 31 March it starts on 1 March. The combo box is loaded from the reopened
// query first and only then told which company to select.
void TF_ConsultaFinanceiroContabil::FormShow() {
    TF_Consult_Form5::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
    PageControl1->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    EdtDataInicial->setDate(today.addDays(-30));
    EdtDataFinal->setDate(today);
    EdtDataBase->setDate(today);
    Q_Empresa.close();
    Q_Empresa.open();
    DBLookupComboBox1->loadRows(Q_Empresa, "CODIGO_EMPRESA", "RAZAO_SOCIAL");
    DBLookupComboBox1->setKeyValue(QVariant(static_cast<double>(data::EmpresaAtual())));
}

// A disabled Qt button ignores click(), so this does nothing while a run has the button disabled.
void TF_ConsultaFinanceiroContabil::Localizar1Click() { B_Localiza->click(); }

QDate TF_ConsultaFinanceiroContabil::requireDate(DateEditor *editor, const QString &label) {
    if (const auto date = editor->date()) return *date;
    const QString typed = editor->typedText().remove(QLatin1Char('/')).trimmed();
    // All eight digits, yet no day of the calendar (31/02/2026).
    const bool complete = typed.size() == 8 && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
    const QString text = typed.isEmpty() ? QStringLiteral("Informe a %1.").arg(label)
                         : complete
                             ? QStringLiteral("%1 inválida: a data %2 não existe.").arg(label, editor->text())
                             : QStringLiteral("%1 inválida: \"%2\". Informe a data no formato dd/mm/aaaa.")
                                   .arg(label, editor->text());
    app().dialogs().message(this, ui::MessageKind::Warning, text, ui::MessageButtons::Ok);
    editor->setFocus();
    throw ui::SilentAbort();
}

// Gives the selected key as a number. No selection, or a key that is not numeric, throws, so
// runTab() never binds a made-up company.
double TF_ConsultaFinanceiroContabil::companyKey() const {
    const QVariant key = DBLookupComboBox1->keyValue();
    bool ok = false;
    const double code = key.toDouble(&ok);
    if (!key.isValid() || !ok) throw std::runtime_error("Empresa não informada: escolha uma empresa na lista.");
    return code;
}

void TF_ConsultaFinanceiroContabil::B_LocalizaClick() {
    TF_Consult_Form5::B_LocalizaClick();
    if (running_) return;
    // However the run ends, the progress panel goes away last.
    struct HideAtEnd {
        QWidget *panel;
        ~HideAtEnd() { panel->hide(); }
    } hide{pnlmensagem};

    const QDate initial = requireDate(EdtDataInicial, QStringLiteral("Data Inicial"));
    const QDate final = requireDate(EdtDataFinal, QStringLiteral("Data Final"));
    if (final < initial) {
        app().dialogs().message(this, ui::MessageKind::Warning,
                                QStringLiteral("Data Inicial não pode ser posterior a Data Final !"),
                                ui::MessageButtons::Ok);
        throw ui::SilentAbort();
    }
    requireDate(EdtDataBase, QStringLiteral("Data Base"));

    // The statements log in on this thread, never on the worker's.
    db::Database *shared = db::Database::find(kQueryConnection);
    if (!shared) throw std::runtime_error("A conexão Data_Base não está registrada.");
    shared->open();
    openRunSession(*shared);
    setRunning(true);
    struct EndRun {
        TF_ConsultaFinanceiroContabil &window;
        ~EndRun() {
            window.stopEarlierItemsCheck();
            window.setRunning(false);
            window.runDatabase_ = nullptr;
            window.ownSession_.reset();
            window.markStaleTabs();
        }
    } endRun{*this};
    // However the run ends, the summary follows it (built, or emptied).
    struct Summarise {
        TF_ConsultaFinanceiroContabil &window;
        bool complete = false;
        ~Summarise() { window.summariseRun(complete); }
    } summarise{*this};
    startEarlierItemsCheck();
    bool complete = true;
    for (int k = 0; k < kTabCount && complete; ++k) {
        ExibirMensagemCarregando(QString::fromUtf8(tab(k).definition->caption));
        complete = runTab(k);
    }
    if (complete) {
        ExibirMensagemCarregando(QStringLiteral("itens anteriores ao período"));
        complete = checkEarlierItems();
    }
    summarise.complete = complete;
}

void TF_ConsultaFinanceiroContabil::summariseRun(bool complete) noexcept {
    try {
        if (!complete) {
            tbResumoConta->clear(QStringLiteral("A última pesquisa não terminou: localize novamente para montar o resumo."));
            return;
        }
        std::array<const db::RowSet *, kTabCount> rows{};
        for (int k = 0; k < kTabCount; ++k)
            if (tab(k).query->active()) rows[static_cast<size_t>(k)] = &tab(k).query->rows();
        tbResumoConta->fill(rows, runCompany_, checkedInputs_, earlierItems_);
    } catch (...) {
        app().reportException(this, std::current_exception());
    }
}

SearchInputs TF_ConsultaFinanceiroContabil::earlierItemsInputs() {
    auto dayCount = [this](DateEditor *editor, const QString &label) {
        const QDate d = requireDate(editor, label);
        return db::toDateTime(d.year(), d.month(), d.day());
    };
    SearchInputs inputs;
    inputs.codigoEmpresa = companyKey();
    inputs.dataInicial = dayCount(EdtDataInicial, QStringLiteral("Data Inicial"));
    inputs.dataFinal = dayCount(EdtDataFinal, QStringLiteral("Data Final"));
    inputs.dataBase = dayCount(EdtDataBase, QStringLiteral("Data Base"));
    return inputs;
}

void TF_ConsultaFinanceiroContabil::startEarlierItemsCheck() {
    if (!runOffThread_) return;
    db::Database *shared = db::Database::find(kQueryConnection);
    if (!shared) return;
    const SearchInputs inputs = earlierItemsInputs();
    // Its own session of the same data: our login's, or a sibling of the host's.
    static int checks = 0;
    const std::string name = "data_base (itens anteriores " + std::to_string(++checks) + ")";
    try {
        checkSession_ = shared->attached() ? shared->openHostSibling(name) : shared->openSecondSession(name);
    } catch (const std::exception &) {
        checkSession_.reset();  // the count runs after the tabs instead
    }
    if (!checkSession_) return;
    checkedInputs_ = inputs;
    checkFound_ = {};
    checkFailure_ = nullptr;
    checkThread_ = std::thread([this, inputs, session = checkSession_->name()] {
        try {
            checkFound_ = findEarlierItems(inputs, session);
        } catch (...) {
            checkFailure_ = std::current_exception();
        }
    });
}

void TF_ConsultaFinanceiroContabil::stopEarlierItemsCheck() noexcept {
    if (checkThread_.joinable()) {
        checkSession_->interrupt();
        checkThread_.join();
    }
    checkSession_.reset();
}

bool TF_ConsultaFinanceiroContabil::checkEarlierItems() {
    earlierItems_ = {};
    if (checkThread_.joinable()) {
        // Started beside the tabs: what is left of it, if anything.
        tabClock_.start();
        const std::exception_ptr waited = runStatements([this] { checkThread_.join(); });
        if (waited) std::rethrow_exception(waited);
        checkSession_.reset();
        if (cancelRequested_) return false;
        if (checkFailure_) std::rethrow_exception(checkFailure_);
        earlierItems_ = checkFound_;
        return true;
    }
    const SearchInputs inputs = earlierItemsInputs();
    checkedInputs_ = inputs;
    tabClock_.start();
    reconciliation::EarlierItems found;
    runDatabase_->resetRowsFetched();
    const std::string session = runDatabase_->name();
    const std::exception_ptr failure =
        runStatements([&found, &inputs, &session] { found = findEarlierItems(inputs, session); });
    if (cancelRequested_) return false;
    if (failure) std::rethrow_exception(failure);
    earlierItems_ = found;
    return true;
}

// List numbers count from 1 and tabs from 0, so sourceLists {1, 4} filters tabs 0 and 3 and then
// shows tab 0. A list without an account field, or a line for an unassigned list, only has its old
// filters cleared, since all its rows belong to the line.
void TF_ConsultaFinanceiroContabil::openAccountTabs(const reconciliation::SummaryRow &row) {
    using Kind = reconciliation::SummaryRow::Kind;
    int first = -1;
    for (int list : row.sourceLists) {
        Tab &t = tab(list - 1);
        // Every row of the tab that makes the line's value, and only those.
        t.grid->clearFilters();
        const char *accountField = reconciliation::financeList(list).accountField;
        if (accountField && row.kind != Kind::UnassignedList) {
            const auto &columns = t.grid->columns();
            for (size_t c = 0; c < columns.size(); ++c) {
                // Field names are compared without regard to case; the first match is filtered and
                // ends the search.
                if (columns[c].fieldName.compare(QLatin1String(accountField), Qt::CaseInsensitive) != 0) continue;
                // An empty code asks accountFilter() for the rows that carry no account.
                const std::string account = row.kind == Kind::Account ? row.normalizedAccount : std::string();
                t.grid->setFilter(static_cast<int>(c), accountFilter(t.grid->model()->table(), c, account));
                break;
            }
        }
        if (first < 0) first = list - 1;
    }
    if (first >= 0) PageControl1->setCurrentIndex(first);
}

bool TF_ConsultaFinanceiroContabil::runTab(int index) {
    Tab &t = tab(index);
    t.query->close();
    t.rowsSearch.clear();
    t.grid->refresh();
    if (cancelRequested_) return false;
    // Each value is read from its control as it is bound.
    auto dayCount = [this](DateEditor *editor, const QString &label) {
        const QDate d = requireDate(editor, label);
        return db::toDateTime(d.year(), d.month(), d.day());
    };
    SearchInputs inputs;
    inputs.codigoEmpresa = companyKey();
    runCompany_ = inputs.codigoEmpresa;
    inputs.dataInicial = dayCount(EdtDataInicial, QStringLiteral("Data Inicial"));
    inputs.dataFinal = dayCount(EdtDataFinal, QStringLiteral("Data Final"));
    if (t.definition->bindsBaseDate) inputs.dataBase = dayCount(EdtDataBase, QStringLiteral("Data Base"));
    bindSearchInputs(*t.query, *t.definition, inputs);

    tabClock_.start();
    // The count shown is this tab's from its first tick on.
    runDatabase_->resetRowsFetched();
    lblProgresso->setText(QStringLiteral("0 linhas lidas"));
    db::Query &query = *t.query;
    // Fetched on the run's session; the rows become the tab's own here.
    db::Database &session = *runDatabase_;
    db::RowSet rows;
    std::exception_ptr failure = runStatements([&query, &session, &rows] { rows = query.fetchOn(session); });
    if (!failure && !cancelRequested_) {
        try {
            query.openFetched(std::move(rows));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (cancelRequested_) {
        // As a failure at this tab would leave it, without a message.
        t.query->close();
        t.grid->refresh();
        return false;
    }
    if (!failure) {
        t.rowsSearch = searchInWords(t.definition->bindsBaseDate);
        t.printedSearch = {DBLookupComboBox1->currentText(), EdtDataInicial->date().value_or(QDate()),
                           EdtDataFinal->date().value_or(QDate()), EdtDataBase->date().value_or(QDate())};
    }
    t.grid->refresh();
    if (failure) std::rethrow_exception(failure);
    return true;
}

std::exception_ptr TF_ConsultaFinanceiroContabil::runStatements(const std::function<void()> &work) {
    if (!runOffThread_) {
        try {
            work();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
    // On a thread of its own; meanwhile this thread only paints and shows
    // the rows fetched (the grids read closed queries).
    return ui::runInBackground(work, [this] { showFetchedRows(); });
}

QString TF_ConsultaFinanceiroContabil::searchInWords(bool withBaseDate) const {
    QString words = QStringLiteral("empresa %1, %2 a %3")
                        .arg(DBLookupComboBox1->keyValue().toString(), EdtDataInicial->text(), EdtDataFinal->text());
    if (withBaseDate) words += QStringLiteral(", base %1").arg(EdtDataBase->text());
    return words;
}

void TF_ConsultaFinanceiroContabil::markStaleTabs() {
    if (running_) return;  // told once the run has ended
    for (int k = 0; k < kTabCount; ++k) {
        Tab &t = tab(k);
        const bool stale = t.query->active() && t.rowsSearch != searchInWords(t.definition->bindsBaseDate);
        t.status->setStale(stale ? t.rowsSearch : QString());
        const QString caption = QString::fromUtf8(t.definition->caption);
        PageControl1->setTabText(k, stale ? caption + QStringLiteral(" (desatualizada)") : caption);
    }
}

void TF_ConsultaFinanceiroContabil::openRunSession(db::Database &shared) {
    runDatabase_ = &shared;
    runOffThread_ = true;
    if (!shared.attached()) return;  // our own login: ours to use from any thread
    // A host's connection is never used off the host's thread: the run gets
    // a connection of our own to the same data, with the host's session.
    static int runs = 0;
    try {
        ownSession_ = shared.openHostSibling("data_base (pesquisa " + std::to_string(++runs) + ")");
    } catch (const std::exception &) {
        ownSession_.reset();  // the run still goes, on the host's connection
    }
    if (ownSession_) {
        runDatabase_ = ownSession_.get();
    } else {
        // A private database or a driver that cannot open one: the statements
        // run on the host's connection, on this thread.
        runOffThread_ = false;
    }
}

void TF_ConsultaFinanceiroContabil::cancelSearch() {
    if (!running_ || cancelRequested_) return;
    cancelRequested_ = true;
    btnCancelar->setEnabled(false);
    lblProgresso->setText(QStringLiteral("Cancelando..."));
    if (runDatabase_) runDatabase_->interrupt();
    if (checkSession_) checkSession_->interrupt();
}

void TF_ConsultaFinanceiroContabil::showFetchedRows() {
    if (cancelRequested_) return;
    const QLocale locale = this->locale();
    const qulonglong rows = runDatabase_ ? runDatabase_->rowsFetched() : 0;
    lblProgresso->setText(QStringLiteral("%1 linhas lidas  (%2 s)")
                              .arg(locale.toString(rows), locale.toString(tabClock_.elapsed() / 1000)));
}

void TF_ConsultaFinanceiroContabil::setRunning(bool running) {
    running_ = running;
    cancelRequested_ = false;
    for (QWidget *w : {static_cast<QWidget *>(B_Localiza), static_cast<QWidget *>(B_Sair), static_cast<QWidget *>(Panel3)})
        w->setEnabled(!running);
    Localizar1->setEnabled(!running);
    Sair1->setEnabled(!running);
    for (Tab &t : tabs_) {
        t.exportButton->setEnabled(!running);
        t.printButton->setEnabled(!running);
    }
    tbResumoConta->pnlBalancete->setEnabled(!running);
    tbResumoConta->exportButton->setEnabled(!running);
    btnCancelar->setEnabled(running);
    btnCancelar->setVisible(running);
    lblProgresso->setText(running ? QStringLiteral("0 linhas lidas") : QString());
    if (!running && closeAfterRun_) {
        closeAfterRun_ = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TF_ConsultaFinanceiroContabil::closeEvent(QCloseEvent *event) {
    if (running_) {
        // The run ends first (cancelled), then the window closes.
        event->ignore();
        closeAfterRun_ = true;
        cancelSearch();
        return;
    }
    saveGridLayouts(namedGrids());
    TF_Consult_Form5::closeEvent(event);
}

NamedGrids TF_ConsultaFinanceiroContabil::namedGrids() const {
    NamedGrids grids;
    for (const Tab &t : tabs_) grids.emplace_back(t.definition->sheetName, t.grid);
    return grids;
}

void TF_ConsultaFinanceiroContabil::keyPressEvent(QKeyEvent *event) {
    // "&Sair" (Esc) is off during a run: there Esc is Cancelar.
    if (running_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelSearch();
        return;
    }
    TF_Consult_Form5::keyPressEvent(event);
}

void TF_ConsultaFinanceiroContabil::reject() {
    // Esc during a run stops the run; the window stays.
    if (running_) {
        cancelSearch();
        return;
    }
    TF_Consult_Form5::reject();
}

void TF_ConsultaFinanceiroContabil::ExibirMensagemCarregando(const QString &caption) {
    pnlmensagem->setText(QStringLiteral("... Aguarde carregando ") + caption);
    centreProgressPanel();
    pnlmensagem->show();
    pnlmensagem->raise();
    // Clicks are delivered here too, so a cancel or a close can arrive before the tab's statement
    // starts; runTab() checks for it.
    app().processMessages();
}

void TF_ConsultaFinanceiroContabil::exportClick(int index) {
    if (running_) return;
    Tab &t = tab(index);
    if (!t.query->active() || t.query->recordCount() == 0) return;
    const QString caption = QString::fromUtf8(t.definition->caption);
    data::ExportarGridExcel(*t.grid, caption, report::workingPaperName(caption, t.printedSearch.base));
}

void TF_ConsultaFinanceiroContabil::printClick(int index) {
    if (running_) return;
    Tab &t = tab(index);
    if (!t.query->active()) return;
    printTab(app().dialogs(), this, *t.grid, QString::fromUtf8(t.definition->caption), t.printedSearch);
}

// Needs PageControl1 and pnlmensagem. The constructor calls resize() before either exists, but Qt
// holds back the resize event of a window that has not been shown.
void TF_ConsultaFinanceiroContabil::resizeEvent(QResizeEvent *event) {
    TF_Consult_Form5::resizeEvent(event);
    centreProgressPanel();
}

// Both widgets are children of body(), so their coordinates can be mixed. With tabs from x = 0 and
// 788 wide, the centre is 393 and the panel goes to 393 - 331 = 62.
void TF_ConsultaFinanceiroContabil::centreProgressPanel() {
    const QRect area = PageControl1->geometry();
    pnlmensagem->move(area.center().x() - pnlmensagem->width() / 2, area.center().y() - pnlmensagem->height() / 2);
}

}  // namespace conferencia::consultation
