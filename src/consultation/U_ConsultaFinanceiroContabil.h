#pragma once
// TF_ConsultaFinanceiroContabil: "Consulta Conferência Financeira", the
// month-end reconciliation screen. For a company, a period and a base date
// it fetches seven lists (receivables, other receivables, sales returns,
// payables, purchase returns, customer advances, unidentified credits), one
// tab each with a result grid and an export button.
//
// The search run ("&Localizar", Ctrl+L) fetches the tabs in order; a
// failure ends it at that tab: earlier tabs show the new rows, the failing
// one is empty, later ones keep what they showed, the progress panel is
// hidden and the error goes to the application's exception handling.
//
// Each statement runs off the window's thread while the window keeps
// painting; the progress panel shows the tab, the rows fetched so far and a
// Cancelar button. Cancelling interrupts the statement and leaves the grids
// as a failure there would (without a message). While a run is under way
// only Cancelar is offered: Localizar, the export buttons, Sair and the
// filter fields wait; closing the window cancels the run first.

#include <QDate>
#include <QString>

#include <QElapsedTimer>

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "consultation/consultation_tabs.h"
#include "consultation/grid_layout_store.h"
#include "consultation/tab_printing.h"
#include "forms/base/C_Consult_Form5.h"
#include "platform/db/query.h"
#include "reconciliation/earlier_items.h"

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace conferencia::grid { class ResultGrid; }
namespace conferencia::reconciliation { struct SummaryRow; }

namespace conferencia::consultation {

class TabStatusLine;

class AccountSummaryTab;
class DateEditor;
class LookupComboBox;

class TF_ConsultaFinanceiroContabil : public forms::TF_Consult_Form5 {
    Q_OBJECT
public:
    /// The window's own client size, which hides the base windows' sizes.
    static constexpr int kClientWidth = 788;
    static constexpr int kClientHeight = 451;

    explicit TF_ConsultaFinanceiroContabil(QWidget *parent = nullptr);
    ~TF_ConsultaFinanceiroContabil() override;

    /// One tab sheet with its query, grid and export button.
    struct Tab {
        const TabDefinition *definition = nullptr;
        QWidget *sheet = nullptr;
        std::unique_ptr<db::Query> query;
        grid::ResultGrid *grid = nullptr;
        QFrame *bottomPanel = nullptr;
        QToolButton *exportButton = nullptr;
        QToolButton *printButton = nullptr;
        QAction *printAction = nullptr;  // "Imprimir" in the grid's menu
        PrintedSearch printedSearch;     // the search the rows came from, for the page frame
        TabStatusLine *status = nullptr;
        QString rowsSearch;  // the search the rows came from, in words; empty without rows
    };

    // Filter panel.
    QFrame *Panel3;
    QLabel *Label1;
    LookupComboBox *DBLookupComboBox1;
    QLabel *Label21;
    DateEditor *EdtDataInicial;
    DateEditor *EdtDataFinal;
    QLabel *Label2;
    DateEditor *EdtDataBase;
    QWidget *ToolButton2;

    QTabWidget *PageControl1;
    /// The eighth tab, "Resumo por Conta", filled from the seven after a run.
    AccountSummaryTab *tbResumoConta;
    static constexpr int kSummaryTabIndex = kTabCount;
    QLabel *pnlmensagem;
    /// Inside the progress panel: rows fetched so far, and Cancelar.
    QLabel *lblProgresso;
    QPushButton *btnCancelar;

    QAction *N1;
    QAction *Localizar1;
    QAction *N2;
    QAction *Cancelar1;

    /// The company list of the combo box (reopened at every show).
    db::Query Q_Empresa;

    Tab &tab(int index) { return tabs_[static_cast<std::size_t>(index)]; }

    /// The search run.
    void B_LocalizaClick() override;
    /// Clicks "&Localizar", so Ctrl+L does exactly what the button does.
    void Localizar1Click();
    /// The export button of tab `index`: exports only an open result with rows.
    void exportClick(int index);
    /// The print button and menu entry of tab `index`: prints an open result.
    void printClick(int index);

    /// Opens the tabs a summary line came from, each filtered to its account.
    void openAccountTabs(const reconciliation::SummaryRow &row);

    /// Whether a search run is under way.
    bool searchRunning() const { return running_; }
    /// Cancelar: interrupts the running statement; the run ends at its tab.
    void cancelSearch();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void buildFilterPanel();
    void buildTabs();
    void buildMenu();
    /// The seven tabs' grids under their sheets' names, for their kept layouts.
    NamedGrids namedGrids() const;
    /// Shows the progress panel with the tab's caption and lets pending
    /// window messages be handled once, so the panel is painted.
    void ExibirMensagemCarregando(const QString &caption);
    /// Runs tab `index`; false when the run was cancelled there.
    bool runTab(int index);
    /// Offers only Cancelar while a run is under way, everything else after.
    void setRunning(bool running);
    void showFetchedRows();
    /// The editor's date; an empty or unreadable one is told and aborts.
    QDate requireDate(DateEditor *editor, const QString &label);
    double companyKey() const;
    void centreProgressPanel();
    /// The search the fields describe, in words ("01/01/2026 a 31/01/2026,
    /// base 31/01/2026"), for telling which search a tab's rows came from.
    QString searchInWords(bool withBaseDate) const;
    /// Marks the tabs whose rows came from another search than the fields
    /// show (caption and status line).
    void markStaleTabs();
    /// Runs `work`, statements on runDatabase_ only, where the run's
    /// statements go: off this thread, or on it for a host's connection
    /// that has no session of ours beside it. Its failure comes back.
    std::exception_ptr runStatements(const std::function<void()> &work);
    /// Chooses where the run's statements go: runDatabase_, runOffThread_.
    void openRunSession(db::Database &shared);
    /// After a run: the summary from the seven tabs when every one was
    /// fetched, else emptied. Never throws.
    void summariseRun(bool complete) noexcept;
    /// After the seven tabs: counts the items open at the base date issued
    /// before the period (or waits for the count started beside the tabs);
    /// false when the run was cancelled there.
    bool checkEarlierItems();
    /// Before the tabs: starts that count on a session of its own, on a
    /// thread of its own, so that it runs while the tabs' statements do.
    /// Nothing when no second session can be had: the count then runs after
    /// the tabs, on the run's session.
    void startEarlierItemsCheck();
    /// Stops the count started beside the tabs (a run that ends early) and
    /// lets go of its session.
    void stopEarlierItemsCheck() noexcept;
    /// The search inputs the fields give, for the count.
    SearchInputs earlierItemsInputs();

    std::array<Tab, kTabCount> tabs_;
    bool running_ = false;
    std::atomic<bool> cancelRequested_{false};
    bool closeAfterRun_ = false;
    db::Database *runDatabase_ = nullptr;  // the connection of the run under way
    // A run's connection of our own beside a host's, for the run's length.
    std::unique_ptr<db::Database> ownSession_;
    bool runOffThread_ = false;  // the run's statements go to a thread of their own
    QElapsedTimer tabClock_;
    double runCompany_ = 0;
    SearchInputs checkedInputs_;
    reconciliation::EarlierItems earlierItems_;
    // The count running beside the tabs: its session, its thread, its answer.
    std::unique_ptr<db::Database> checkSession_;
    std::thread checkThread_;
    reconciliation::EarlierItems checkFound_;
    std::exception_ptr checkFailure_;
};

}  // namespace conferencia::consultation
