#pragma once
// The eighth tab of the consultation, "Resumo por Conta": the open values
// of the seven lists added up per ledger account, set against the trial
// balance the accountant imported, one line per account with the
// difference. It is filled from the tabs' rows after a search (no statement
// runs); importing a trial balance or changing the lists' accounts only
// rebuilds it from what it already holds.
//
// Lines whose difference is 0,01 or more stand out once a trial balance is
// in; "Ocultar contas que conferem" filters the Diferença column to the
// lines that differ, a filter like any other of the grid. Double-click (or
// the context menu) asks the window to open the tabs behind a line.
// The lists' accounts, the trial balance's columns and its file are
// remembered per company in the settings file.
//
// Before anything else a banner tells of items open at the base date that
// were issued before the period (the lists leave them out, the ledger has
// them), with a button that widens the period to take them all in. Below
// the summary, its totals by natural side; then its aging by list and by
// account, and the trial balance's accounts no list reaches (outside the
// reconciliation, never a difference).

#include <QWidget>

#include <QDate>

#include <functional>
#include <optional>

#include "consultation/consultation_tabs.h"
#include "platform/db/query.h"
#include "reconciliation/account_assignments.h"
#include "reconciliation/earlier_items.h"
#include "reconciliation/summary.h"
#include "reconciliation/trial_balance.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace conferencia::grid { class ResultGrid; }

namespace conferencia::consultation {

class AccountSummaryTab : public QWidget {
    Q_OBJECT
public:
    explicit AccountSummaryTab(QWidget *parent = nullptr);
    ~AccountSummaryTab() override;

    /// The tab's caption and the sheet's name.
    static QString caption();

    QFrame *pnlAvisoPeriodo;
    QLabel *lblAvisoPeriodo;
    QPushButton *btnAmpliarPeriodo;
    QFrame *pnlBalancete;
    QPushButton *btnImportarBalancete;
    QPushButton *btnContasListas;
    QCheckBox *chkOcultarConferidas;
    QLabel *lblBalancete;
    grid::ResultGrid *grid;
    QSplitter *splitter;
    grid::ResultGrid *gridTotaisNatureza;
    QTabWidget *tbVencimentos;
    grid::ResultGrid *gridVencimentosLista;
    grid::ResultGrid *gridVencimentosConta;
    grid::ResultGrid *gridForaConferencia;
    QFrame *bottomPanel;
    QToolButton *exportButton;

    /// After a search that fetched every tab: index k holds list k + 1's
    /// rows, of `company`, run with `inputs` (the aging counts to its base
    /// date); `earlier` is the check of items issued before the period. A
    /// trial balance imported for another company is dropped; the company's
    /// remembered assignments are read.
    void fill(const std::array<const db::RowSet *, reconciliation::kListCount> &tabs, double company,
              const SearchInputs &inputs = {}, const reconciliation::EarlierItems &earlier = {});
    /// Empties the tab and says why in its status line.
    void clear(const QString &why);
    bool filled() const { return filled_; }

    /// Opens the import dialog on the last file (of this session, else the
    /// company's remembered one); the dialog reads the file, then the
    /// summary is rebuilt with it.
    void importClick();
    /// Reads the trial balance and rebuilds; the lines that could not be read
    /// are listed in a warning. A file that cannot be read at all throws.
    void importTrialBalance(const QString &file, const reconciliation::ColumnChoice &choice);
    /// Opens the lists' accounts dialog, then applies what it gives.
    void assignClick();
    /// Remembers the assignments for the company and rebuilds.
    void setAssignments(const reconciliation::AccountAssignments &assignments);
    const reconciliation::AccountAssignments &assignments() const { return settings_.assignments; }

    /// Shows only the lines that differ (a filter on Diferença), or all.
    void setHideAgreeing(bool hide);
    /// The export button: exports only a filled summary with lines.
    void exportClick();
    /// Double-click on the grid's row `viewRow`.
    void openRowAt(int viewRow);
    /// Double-click on "Fora da Conferência"'s row `viewRow`: no list holds
    /// anything there, which is said.
    void openOutsideAt(int viewRow);

    const reconciliation::Summary &summary() const { return summary_; }
    const reconciliation::TrialBalance *trialBalance() const { return trialBalance_ ? &*trialBalance_ : nullptr; }
    /// The summary line shown at `viewRow`; nullptr when there is none.
    const reconciliation::SummaryRow *rowAt(int viewRow) const;
    /// Column of the grid showing `field`; -1 when none.
    int columnOf(const char *field) const;

    /// What the window does with a line the user opens.
    std::function<void(const reconciliation::SummaryRow &)> openAccount;
    /// What the window does when the user widens the period to `first`.
    std::function<void(const QDate &first)> widenPeriod;
    /// The first day the banner offers; invalid while it shows nothing.
    QDate widenTo() const { return widenTo_; }

private:
    /// Takes a trial balance read from `file`, rebuilds, remembers the
    /// file and the choice for the company and warns of unread lines.
    void useTrialBalance(reconciliation::TrialBalance read, const QString &file,
                         const reconciliation::ColumnChoice &choice);
    void rebuild();
    void showStatus();
    void run(const std::function<void()> &handler);

    void showEarlierItems();

    db::Query query_;
    db::Query agingByListQuery_;
    db::Query agingByAccountQuery_;
    db::Query sideTotalsQuery_;
    db::Query outsideQuery_;
    SearchInputs inputs_;
    reconciliation::EarlierItems earlier_;
    QDate widenTo_;
    reconciliation::SummaryBuilder builder_;
    reconciliation::Summary summary_;
    reconciliation::ReconciliationSettings settings_;
    std::optional<reconciliation::TrialBalance> trialBalance_;
    QString trialBalanceFile_;
    double company_ = 0;
    double trialBalanceCompany_ = 0;
    bool filled_ = false;
    QString emptyReason_;
};

}  // namespace conferencia::consultation
