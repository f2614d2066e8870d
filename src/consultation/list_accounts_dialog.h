#pragma once
// "Contas das Listas": the ledger account against which each list without
// an account column (Devolução Vendas, Devolução Compras, Adiantamento
// Clientes, Créditos Indefinidos) is reconciled. Each field takes a code
// typed or picked from the trial balance's accounts; an empty field leaves
// the list unassigned, on a line of its own in the summary.

#include <QDialog>

#include <array>
#include <vector>

#include "reconciliation/account_assignments.h"
#include "reconciliation/trial_balance.h"

class QComboBox;

namespace conferencia::consultation {

class ListAccountsDialog : public QDialog {
    Q_OBJECT
public:
    ListAccountsDialog(QWidget *parent, const reconciliation::AccountAssignments &current,
                       const std::vector<reconciliation::TrialBalanceAccount> &accounts);

    /// The field of list `list` (3, 5, 6 or 7).
    QComboBox *field(int list) const;
    /// The accounts as typed; the first list whose text is not an account
    /// code is named in `error` and the result is the current assignment.
    reconciliation::AccountAssignments assignments(QString *error = nullptr) const;

    void accept() override;

private:
    std::array<QComboBox *, reconciliation::kListCount> fields_{};
    reconciliation::AccountAssignments current_;
};

}  // namespace conferencia::consultation
