#include "consultation/account_summary_tab.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "consultation/export_icon.h"
#include "consultation/list_accounts_dialog.h"
#include "consultation/trial_balance_dialog.h"
#include "data/grid_export/grid_export.h"
#include "data/session_routines.h"
#include "data/settings.h"
#include "forms/base/C_Global_Form5.h"
#include "platform/grid/grid_style.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "platform/grid/table_sheet_source.h"
#include "platform/ui/application.h"
#include "reconciliation/aging_table.h"
#include "reconciliation/earlier_items.h"
#include "reconciliation/summary_origin.h"
#include "reconciliation/summary_side_tables.h"
#include "reconciliation/summary_table.h"
#include "reconciliation/trial_balance_date.h"

namespace conferencia::consultation {
namespace {

using namespace reconciliation;

// Lines that differ: a pale red that keeps black text readable.
const QColor kDifferingRow{0xF8, 0xD3, 0xCF};
constexpr int kProblemsListed = 15;  // lines named in the warning; the rest are counted

// A warning that keeps black text readable.
constexpr const char *kWarningStyle = "QFrame#pnlAvisoPeriodo { background: #FFF1C2; border-bottom: 1px solid #D9B44A; }";

std::vector<grid::GridColumn> gridColumns(const std::vector<grid::ColumnSpec> &specs = summaryColumns()) {
    std::vector<grid::GridColumn> columns;
    for (const grid::ColumnSpec &spec : specs) {
        grid::GridColumn column;
        column.caption = QString::fromStdString(spec.caption);
        column.fieldName = QString::fromStdString(spec.fieldName);
        column.width = spec.width;
        column.footerSum = spec.footerSum;
        columns.push_back(std::move(column));
    }
    return columns;
}

// The settings file as it is, or nothing yet; a damaged one throws.
ReconciliationSettings loadFor(double company) {
    const std::optional<data::Settings> existing = data::Settings::read(data::Settings::defaultPath());
    return existing ? loadReconciliationSettings(*existing, company) : ReconciliationSettings{};
}

// Rewrites the settings file with the company's values, keeping every other
// line; a new file gets its secrets as the command would make them.
void saveFor(double company, const ReconciliationSettings &values) {
    // The file is read again right before it is written, so lines changed since the settings were
    // loaded are kept. If that read throws, nothing is written.
    const std::string path = data::Settings::defaultPath();
    std::optional<data::Settings> existing = data::Settings::read(path);
    data::Settings settings = existing ? *existing : data::Settings{};
    storeReconciliationSettings(settings, company, values);
    if (existing) {
        settings.save(path);
    } else {
        settings.ensureSecrets();
        settings.create(path);
    }
}

// Expects at least one problem, as both callers make sure. With 20 problems it names 15 and ends
// with "... e mais 5."
QString problemsText(const std::vector<ImportProblem> &problems) {
    QString text = problems.size() == 1
                       ? QStringLiteral("1 linha do balancete não pôde ser lida e ficou fora do resumo:\n")
                       : QStringLiteral("%1 linhas do balancete não puderam ser lidas e ficaram fora do resumo:\n")
                             .arg(problems.size());
    const size_t listed = std::min(problems.size(), static_cast<size_t>(kProblemsListed));
    for (size_t i = 0; i < listed; ++i) text += QString::fromStdString(problemText(problems[i])) + QLatin1Char('\n');
    if (problems.size() > listed) text += QStringLiteral("... e mais %1.\n").arg(problems.size() - listed);
    return text.trimmed();
}

QDate toQDate(db::DateTime date) {
    const db::CivilDateTime c = db::toCivil(date);
    return QDate(c.year, c.month, c.day);
}

grid::ResultGrid *agingGrid(QWidget *parent, const char *name, const std::vector<grid::ColumnSpec> &columns,
                            db::Query *query) {
    auto *agingGrid = new grid::ResultGrid(parent);
    agingGrid->setObjectName(QLatin1String(name));
    agingGrid->setHandlerRunner([](QObject *sender, const std::function<void()> &handler) {
        ui::Application::instance()->dispatch(sender, handler);
    });
    agingGrid->setColumns(gridColumns(columns));
    agingGrid->setQuery(query);
    agingGrid->view()->horizontalHeader()->setToolTip(QString::fromStdString(agingRule()));
    return agingGrid;
}

}  // namespace

QString AccountSummaryTab::caption() { return QString::fromUtf8(kSummaryCaption); }

AccountSummaryTab::AccountSummaryTab(QWidget *parent)
    : QWidget(parent), query_(""), agingByListQuery_(""), agingByAccountQuery_(""), sideTotalsQuery_(""),
      outsideQuery_("") {
    setObjectName(QStringLiteral("tbResumoConta"));
    const QString rule = QString::fromStdString(naturalSignRule() + "\n\n" + outsideRule() + "\n\n" + refundRule());

    pnlAvisoPeriodo = new QFrame(this);
    pnlAvisoPeriodo->setObjectName(QStringLiteral("pnlAvisoPeriodo"));
    pnlAvisoPeriodo->setStyleSheet(QLatin1String(kWarningStyle));
    lblAvisoPeriodo = new QLabel(pnlAvisoPeriodo);
    lblAvisoPeriodo->setObjectName(QStringLiteral("lblAvisoPeriodo"));
    lblAvisoPeriodo->setTextFormat(Qt::PlainText);
    lblAvisoPeriodo->setWordWrap(true);
    lblAvisoPeriodo->setFont(forms::windowFont());
    btnAmpliarPeriodo = new QPushButton(pnlAvisoPeriodo);
    btnAmpliarPeriodo->setObjectName(QStringLiteral("btnAmpliarPeriodo"));
    btnAmpliarPeriodo->setFont(forms::windowFont());
    btnAmpliarPeriodo->setToolTip(QStringLiteral("Muda a Data Inicial para esse dia e localiza de novo."));
    auto *warning = new QHBoxLayout(pnlAvisoPeriodo);
    warning->setContentsMargins(6, 4, 6, 4);
    warning->addWidget(lblAvisoPeriodo, 1);
    warning->addWidget(btnAmpliarPeriodo, 0, Qt::AlignVCenter);
    pnlAvisoPeriodo->hide();
    connect(btnAmpliarPeriodo, &QPushButton::clicked, this, [this] {
        run([this] {
            if (widenTo_.isValid() && widenPeriod) widenPeriod(widenTo_);
        });
    });

    pnlBalancete = new QFrame(this);
    pnlBalancete->setObjectName(QStringLiteral("pnlBalancete"));
    btnImportarBalancete = new QPushButton(QStringLiteral("&Importar Balancete..."), pnlBalancete);
    btnImportarBalancete->setObjectName(QStringLiteral("btnImportarBalancete"));
    btnImportarBalancete->setToolTip(QStringLiteral("Lê o balancete exportado pela contabilidade (CSV, XLSX ou XLS) "
                                                    "na data base da consulta."));
    btnContasListas = new QPushButton(QStringLiteral("C&ontas das Listas..."), pnlBalancete);
    btnContasListas->setObjectName(QStringLiteral("btnContasListas"));
    btnContasListas->setToolTip(QStringLiteral("A conta contábil de Devolução Vendas, Devolução Compras, "
                                               "Adiantamento Clientes e Créditos Indefinidos."));
    chkOcultarConferidas = new QCheckBox(QStringLiteral("Ocultar contas que conferem"), pnlBalancete);
    chkOcultarConferidas->setObjectName(QStringLiteral("chkOcultarConferidas"));
    chkOcultarConferidas->setToolTip(QStringLiteral("Mostra só as contas com diferença de 0,01 ou mais."));
    lblBalancete = new QLabel(pnlBalancete);
    lblBalancete->setObjectName(QStringLiteral("lblBalancete"));
    lblBalancete->setTextFormat(Qt::PlainText);
    auto *strip = new QHBoxLayout(pnlBalancete);
    strip->setContentsMargins(4, 3, 4, 3);
    strip->addWidget(btnImportarBalancete);
    strip->addWidget(btnContasListas);
    strip->addSpacing(12);
    strip->addWidget(chkOcultarConferidas);
    strip->addSpacing(12);
    strip->addWidget(lblBalancete, 1);
    for (QWidget *w : {static_cast<QWidget *>(btnImportarBalancete), static_cast<QWidget *>(btnContasListas),
                       static_cast<QWidget *>(chkOcultarConferidas), static_cast<QWidget *>(lblBalancete)})
        w->setFont(forms::windowFont());

    grid = new grid::ResultGrid(this);
    grid->setObjectName(QStringLiteral("cxGridResumoConta"));
    grid->setHandlerRunner([](QObject *sender, const std::function<void()> &handler) {
        ui::Application::instance()->dispatch(sender, handler);
    });
    grid->setColumns(gridColumns());
    grid->setQuery(&query_);
    grid->view()->horizontalHeader()->setToolTip(rule);
    grid->setRowBackground([this](uint32_t row) -> std::optional<QColor> {
        if (!summary_.hasTrialBalance || row >= summary_.rows.size() || !summary_.rows[row].differs()) return std::nullopt;
        return kDifferingRow;
    });

    auto *open = new QAction(QStringLiteral("Abrir os títulos desta conta"), grid->view());
    open->setObjectName(QStringLiteral("actAbrirConta"));
    auto *assign = new QAction(QStringLiteral("Contas das Listas..."), grid->view());
    assign->setObjectName(QStringLiteral("actContasListas"));
    grid->view()->insertActions(grid->view()->actions().value(0), {open, assign});
    connect(open, &QAction::triggered, this, [this] { run([this] { openRowAt(grid->view()->currentIndex().row()); }); });
    connect(assign, &QAction::triggered, this, [this] { run([this] { assignClick(); }); });
    connect(grid->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { run([this, row = index.row()] { openRowAt(row); }); });

    tbVencimentos = new QTabWidget(this);
    tbVencimentos->setObjectName(QStringLiteral("tbVencimentos"));
    tbVencimentos->setFont(forms::windowFont());
    gridVencimentosLista = agingGrid(tbVencimentos, "cxGridVencimentosLista", agingByListColumns(), &agingByListQuery_);
    gridVencimentosConta = agingGrid(tbVencimentos, "cxGridVencimentosConta", agingByAccountColumns(), &agingByAccountQuery_);
    tbVencimentos->addTab(gridVencimentosLista, QString::fromUtf8(kAgingByListCaption));
    tbVencimentos->addTab(gridVencimentosConta, QString::fromUtf8(kAgingByAccountCaption));
    gridForaConferencia = agingGrid(tbVencimentos, "cxGridForaConferencia", outsideColumns(), &outsideQuery_);
    gridForaConferencia->view()->horizontalHeader()->setToolTip(QString::fromStdString(outsideRule()));
    tbVencimentos->addTab(gridForaConferencia, QString::fromUtf8(kOutsideCaption));
    connect(gridForaConferencia->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { run([this, row = index.row()] { openOutsideAt(row); }); });
    tbVencimentos->setToolTip(QString::fromStdString(agingRule()));
    gridTotaisNatureza = agingGrid(this, "cxGridTotaisNatureza", sideTotalsColumns(), &sideTotalsQuery_);
    gridTotaisNatureza->view()->horizontalHeader()->setToolTip(QString::fromStdString(outsideRule()));
    gridTotaisNatureza->setBandHeaderVisible(false);
    {
        // Its four lines and the header, no more: the room goes to the summary.
        QTableView *view = gridTotaisNatureza->view();
        const int lines = 4;
        // No minimum of its own: the window keeps its size; a taller one shows all four lines.
        gridTotaisNatureza->setMinimumHeight(1);
        gridTotaisNatureza->setMaximumHeight(view->horizontalHeader()->sizeHint().height() +
                                             lines * view->verticalHeader()->defaultSectionSize() +
                                             2 * view->frameWidth() + 2);
    }
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splResumoConta"));
    // The totals stay right under the summary, at the height of their four lines.
    auto *summaryPane = new QWidget(splitter);
    auto *summaryLayout = new QVBoxLayout(summaryPane);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    summaryLayout->setSpacing(2);
    summaryLayout->addWidget(grid, 1);
    summaryLayout->addWidget(gridTotaisNatureza, 0);
    splitter->addWidget(summaryPane);
    splitter->addWidget(tbVencimentos);
    // Room for the seven lists of the aging on a maximised window; the
    // window's own size stays as it was.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    bottomPanel = new QFrame(this);
    bottomPanel->setObjectName(QStringLiteral("pnlBotoesResumoConta"));
    bottomPanel->setFixedHeight(30);
    const QPixmap icon = exportSheetIcon();
    exportButton = new QToolButton(bottomPanel);
    exportButton->setObjectName(QStringLiteral("bExcelResumoConta"));
    exportButton->setAutoRaise(true);
    exportButton->setIcon(QIcon(icon));
    exportButton->setIconSize(icon.size());
    exportButton->setToolTip(QStringLiteral("Exportar"));
    exportButton->setGeometry(0, 3, 28, 27);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlAvisoPeriodo);
    layout->addWidget(pnlBalancete);
    layout->addWidget(splitter, 1);
    layout->addWidget(bottomPanel);

    connect(btnImportarBalancete, &QPushButton::clicked, this, [this] { run([this] { importClick(); }); });
    connect(btnContasListas, &QPushButton::clicked, this, [this] { run([this] { assignClick(); }); });
    connect(chkOcultarConferidas, &QCheckBox::toggled, this, [this](bool on) { run([this, on] { setHideAgreeing(on); }); });
    connect(exportButton, &QToolButton::clicked, this, [this] { run([this] { exportClick(); }); });
    // The box follows the Diferença filter, which the header menu can clear too.
    connect(grid->model(), &grid::ResultModel::filtersChanged, this, [this] {
        const QSignalBlocker quiet(chkOcultarConferidas);
        chkOcultarConferidas->setChecked(grid->isFiltered(columnOf(kFieldDiferenca)));
    });
    clear(QStringLiteral("Localize para montar o resumo por conta."));
}

AccountSummaryTab::~AccountSummaryTab() {
    grid->setQuery(nullptr);
    gridTotaisNatureza->setQuery(nullptr);
    gridForaConferencia->setQuery(nullptr);
    gridVencimentosLista->setQuery(nullptr);
    gridVencimentosConta->setQuery(nullptr);
}

void AccountSummaryTab::run(const std::function<void()> &handler) { ui::Application::instance()->dispatch(this, handler); }

// Returns the position of the first column with that field, without regard to case, or -1 when
// there is none.
int AccountSummaryTab::columnOf(const char *field) const {
    const auto &columns = grid->columns();
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].fieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return static_cast<int>(c);
    return -1;
}

void AccountSummaryTab::fill(const std::array<const db::RowSet *, kListCount> &tabs, double company,
                             const SearchInputs &inputs, const EarlierItems &earlier) {
    SummaryBuilder builder;
    builder.setBaseDate(inputs.dataBase);
    try {
        for (int k = 0; k < kListCount; ++k)
            if (tabs[static_cast<size_t>(k)]) builder.addList(k + 1, *tabs[static_cast<size_t>(k)]);
    } catch (const std::exception &e) {
        clear(QStringLiteral("Resumo não montado: %1").arg(QString::fromUtf8(e.what())));
        throw;
    }
    builder_ = std::move(builder);
    // A settings file that cannot be read leaves the lists unassigned and
    // is told once the summary is up.
    std::exception_ptr unreadableSettings;
    if (!filled_ || company != company_) {
        try {
            settings_ = loadFor(company);
        } catch (const data::SettingsError &) {
            settings_ = {};
            unreadableSettings = std::current_exception();
        }
    }
    if (trialBalance_ && trialBalanceCompany_ != company) {
        trialBalance_.reset();
        trialBalanceFile_.clear();
    }
    company_ = company;
    inputs_ = inputs;
    earlier_ = earlier;
    filled_ = true;
    rebuild();
    if (unreadableSettings) std::rethrow_exception(unreadableSettings);
}

void AccountSummaryTab::clear(const QString &why) {
    filled_ = false;
    emptyReason_ = why;
    summary_ = {};
    earlier_ = {};
    query_.close();
    agingByListQuery_.close();
    agingByAccountQuery_.close();
    sideTotalsQuery_.close();
    outsideQuery_.close();
    grid->refresh();
    gridVencimentosLista->refresh();
    gridVencimentosConta->refresh();
    gridTotaisNatureza->refresh();
    gridForaConferencia->refresh();
    btnImportarBalancete->setEnabled(false);
    btnContasListas->setEnabled(false);
    showStatus();
}

void AccountSummaryTab::rebuild() {
    summary_ = builder_.build(settings_.assignments, trialBalance());
    openSummary(query_, summary_);
    openAgingByList(agingByListQuery_, summary_);
    openAgingByAccount(agingByAccountQuery_, summary_);
    openSideTotals(sideTotalsQuery_, summary_);
    openOutside(outsideQuery_, summary_);
    grid->refresh();
    gridVencimentosLista->refresh();
    gridVencimentosConta->refresh();
    gridTotaisNatureza->refresh();
    gridForaConferencia->refresh();
    btnImportarBalancete->setEnabled(true);
    btnContasListas->setEnabled(true);
    showStatus();
}

void AccountSummaryTab::showEarlierItems() {
    const std::string warning = filled_ ? earlierItemsWarning(earlier_, inputs_.dataInicial) : std::string();
    const auto first = earlier_.firstDate();
    widenTo_ = !warning.empty() && first ? toQDate(*first) : QDate();
    lblAvisoPeriodo->setText(QString::fromStdString(warning));
    btnAmpliarPeriodo->setText(widenTo_.isValid()
                                   ? QStringLiteral("Ampliar o período a partir de %1").arg(widenTo_.toString(QStringLiteral("dd/MM/yyyy")))
                                   : QString());
    btnAmpliarPeriodo->setVisible(widenTo_.isValid());
    pnlAvisoPeriodo->setVisible(!warning.empty());
}

void AccountSummaryTab::showStatus() {
    showEarlierItems();
    QString text, tip;
    if (!filled_) {
        text = emptyReason_;
    } else if (!trialBalance_) {
        text = QStringLiteral("Nenhum balancete importado: o Saldo Contábil está zerado. Use \"Importar Balancete...\".");
    } else {
        const QLocale locale = this->locale();
        text = QStringLiteral("Balancete %1: %2 contas. ")
                   .arg(QFileInfo(trialBalanceFile_).fileName(), locale.toString(static_cast<qulonglong>(trialBalance_->accounts.size())));
        // Another month's ledger differs everywhere: said when the file's name gives its day.
        if (inputs_.dataBase > 0)
            if (const auto day = reconciliation::otherDayInFileName(trialBalanceFile_.toStdString(), inputs_.dataBase))
                text += QStringLiteral("Atenção: o nome do arquivo indica %1, e a data base é %2. ")
                            .arg(QString::fromStdString(reconciliation::formatDateBr(*day)),
                                 QString::fromStdString(reconciliation::formatDateBr(inputs_.dataBase)));
        text += summary_.differingRows == 0 ? QStringLiteral("Todas as contas conferem.")
                : summary_.differingRows == 1 ? QStringLiteral("1 conta com diferença.")
                                              : QStringLiteral("%1 contas com diferença.").arg(summary_.differingRows);
        const size_t outside = summary_.outside.size();
        if (outside > 0)
            text += outside == 1 ? QStringLiteral(" 1 conta fora da conferência.")
                                 : QStringLiteral(" %1 contas fora da conferência.").arg(outside);
        if (!trialBalance_->problems.empty()) {
            text += QStringLiteral(" %1 linha(s) do arquivo não lida(s).").arg(trialBalance_->problems.size());
            tip = problemsText(trialBalance_->problems);
        }
    }
    if (filled_ && summary_.refundsOnTitleLists > 0) {
        text += summary_.refundsOnTitleLists == 1
                    ? QStringLiteral(" 1 ressarcimento de Devolução Compras contado em Títulos a Receber.")
                    : QStringLiteral(" %1 ressarcimentos de Devolução Compras contados em Títulos a Receber.")
                          .arg(summary_.refundsOnTitleLists);
        if (!tip.isEmpty()) tip += QStringLiteral("\n\n");
        tip += QString::fromStdString(refundRule());
    }
    lblBalancete->setText(text);
    lblBalancete->setToolTip(tip);
}

void AccountSummaryTab::importClick() {
    if (!filled_) return;
    // The file of this session, else the company's last one; a remembered
    // file that is gone leaves only its folder to browse from.
    QString file = trialBalanceFile_, folder;
    if (file.isEmpty()) {
        const QFileInfo remembered(QString::fromStdString(settings_.trialBalanceFile));
        // A file counts only if it still exists; otherwise its folder is offered, provided that is
        // still there.
        if (remembered.isFile()) file = remembered.filePath();
        else if (!settings_.trialBalanceFile.empty() && remembered.dir().exists()) folder = remembered.path();
    }
    TrialBalanceDialog dialog(this, file, settings_.columns);
    dialog.setBrowseFolder(folder);
    // Cancelling the dialog leaves the trial balance, the settings and the summary untouched.
    if (dialog.exec() != QDialog::Accepted) return;
    useTrialBalance(dialog.trialBalance(), dialog.file(), dialog.choice());
}

// The same import without the dialog. The file is read before useTrialBalance() is entered, so a
// file that fails to read changes nothing.
void AccountSummaryTab::importTrialBalance(const QString &file, const ColumnChoice &choice) {
    if (!filled_) return;
    useTrialBalance(reconciliation::importTrialBalance(file.toStdString(), choice), file, choice);
}

// Takes over a trial balance already read, notes which company it belongs to and rebuilds. The
// summary is shown before the settings are saved, so a failed save does not lose the import for
// this session.
void AccountSummaryTab::useTrialBalance(TrialBalance read, const QString &file, const ColumnChoice &choice) {
    trialBalance_ = std::move(read);
    trialBalanceFile_ = file;
    trialBalanceCompany_ = company_;
    rebuild();
    // The file and the choice are remembered once the file was read with them.
    ReconciliationSettings values = settings_;
    values.columns = choice;
    // Stored as an absolute path, so it can be found again from another working directory.
    values.trialBalanceFile = QFileInfo(file).absoluteFilePath().toStdString();
    settings_ = values;
    // A copy, so the text does not depend on trialBalance_ while the settings are saved and the
    // message is open.
    const std::vector<ImportProblem> problems = trialBalance_->problems;
    saveFor(company_, values);
    if (!problems.empty())
        ui::Application::instance()->dialogs().message(this, ui::MessageKind::Warning, problemsText(problems),
                                                       ui::MessageButtons::Ok);
}

void AccountSummaryTab::assignClick() {
    if (!filled_) return;
    // Stands in for the accounts when no trial balance was imported, so the dialog opens with
    // nothing to choose from; it is declared first and so outlives the dialog.
    const std::vector<TrialBalanceAccount> none;
    ListAccountsDialog dialog(this, settings_.assignments, trialBalance_ ? trialBalance_->accounts : none);
    if (dialog.exec() != QDialog::Accepted) return;
    setAssignments(dialog.assignments());
}

// Applies the assignments in memory and on the screen first and writes them to the file last, so
// an error while saving leaves the new summary in place.
void AccountSummaryTab::setAssignments(const AccountAssignments &assignments) {
    settings_.assignments = assignments;
    if (filled_) rebuild();
    saveFor(company_, settings_);
}

// Hiding is nothing more than a filter on the difference column, so the rows stay in summary_ and
// return when the filter goes. An empty ColumnFilter removes it, together with any condition the
// user had set on that column.
void AccountSummaryTab::setHideAgreeing(bool hide) {
    const int column = columnOf(kFieldDiferenca);
    if (!hide) {
        grid->setFilter(column, grid::ColumnFilter{});
        return;
    }
    // The same condition a user would type in the column's filter: "<>0".
    grid::ColumnFilter filter;
    // Parsed with the table's own separators, as a condition on a money column.
    filter.condition = grid::parseCondition("<>0", grid::ValueKind::Money, grid->model()->table().separators());
    grid->setFilter(column, std::move(filter));
}

void AccountSummaryTab::exportClick() {
    if (!query_.active() || query_.recordCount() == 0) return;
    // The summary as shown, then its totals by side, what is outside and what it was made from.
    SummaryOrigin origin;
    origin.companyCode = static_cast<long long>(company_);
    origin.companyName = data::NomeEmpresa(company_);
    origin.periodStart = inputs_.dataInicial;
    origin.periodEnd = inputs_.dataFinal;
    origin.baseDate = inputs_.dataBase;
    if (trialBalance_) origin.trialBalanceFile = QFileInfo(trialBalanceFile_).absoluteFilePath().toStdString();
    origin.earlier = earlier_;
    db::Query originQuery("");
    openOrigin(originQuery, origin, summary_);
    const auto totals = gridTotaisNatureza->sheetSource(QString::fromUtf8(kSideTotalsCaption));
    const auto outside = gridForaConferencia->sheetSource(QString::fromUtf8(kOutsideCaption));
    const auto made = grid::makeQuerySheetSource(originQuery, originColumns(), kOriginCaption);
    data::ExportarGridExcel(*grid, caption(), QString(), {totals.get(), outside.get(), made.get()});
}

// Translates a row as displayed, after sorting and filtering, into its entry in summary_. Returns
// null outside the rows. The pointer holds only until rebuild() or clear() replaces summary_.
const SummaryRow *AccountSummaryTab::rowAt(int viewRow) const {
    const int source = grid->rowAt(viewRow);
    if (source < 0 || static_cast<size_t>(source) >= summary_.rows.size()) return nullptr;
    return &summary_.rows[static_cast<size_t>(source)];
}

namespace {

void tellOnlyInTrialBalance(QWidget *parent, const SummaryRow &row) {
    ui::Application::instance()->dialogs().message(
        parent, ui::MessageKind::Information,
        QStringLiteral("A conta %1 está só no balancete: nenhuma lista tem valor aberto nela.")
            .arg(QString::fromStdString(row.account)),
        ui::MessageButtons::Ok);
}

}  // namespace

void AccountSummaryTab::openRowAt(int viewRow) {
    const SummaryRow *row = rowAt(viewRow);
    if (!row) return;
    if (row->sourceLists.empty()) {
        tellOnlyInTrialBalance(this, *row);
        return;
    }
    if (openAccount) openAccount(*row);
}

void AccountSummaryTab::openOutsideAt(int viewRow) {
    const int source = gridForaConferencia->rowAt(viewRow);
    if (source < 0 || static_cast<size_t>(source) >= summary_.outside.size()) return;
    tellOnlyInTrialBalance(this, summary_.outside[static_cast<size_t>(source)]);
}

}  // namespace conferencia::consultation
