/*
 * Offers one editable combo box for each finance list that takes an assigned account and turns the
 * texts back into an AccountAssignments. The constructor fills the boxes from the non-group
 * accounts and preselects the current codes; assignments() reads them back through codeOf(), and
 * accept() uses it to keep the dialog open while a text is refused. fields_ is indexed by list
 * number minus one and holds null for a list without a box.
 */
#include "consultation/list_accounts_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "forms/base/C_Global_Form5.h"
#include "platform/ui/application.h"

namespace conferencia::consultation {
namespace {

// Joins code and description in the items and splits them again in codeOf(), so both uses need the
// very same text.
const QString kSeparator = QStringLiteral(" — ");

// The code of a picked item ("1.1.2.05 — Clientes") or of a typed text.
std::string codeOf(const QString &text) {
    const int cut = text.indexOf(kSeparator);
    return (cut >= 0 ? text.left(cut) : text).trimmed().toStdString();
}

}  // namespace

ListAccountsDialog::ListAccountsDialog(QWidget *parent, const reconciliation::AccountAssignments &current,
                                       const std::vector<reconciliation::TrialBalanceAccount> &accounts)
    : QDialog(parent), current_(current) {
    setObjectName(QStringLiteral("F_ContasListas"));
    setWindowTitle(QStringLiteral("Contas das Listas"));
    setFont(forms::windowFont());

    auto *intro = new QLabel(QStringLiteral("Estas listas não trazem a conta contábil de cada título: escolha a conta do "
                                            "balancete com que cada uma é conferida. Deixe em branco para mostrar a "
                                            "lista numa linha própria."),
                             this);
    intro->setWordWrap(true);
    auto *form = new QFormLayout;
    for (const auto &list : reconciliation::financeLists()) {
        if (!reconciliation::takesAssignedAccount(list.number)) continue;
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cbLista%1").arg(list.number));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(40);
        // The blank first item is the unassigned choice, index 0 below.
        box->addItem(QString());
        for (const auto &account : accounts) {
            if (account.group) continue;
            QString text = QString::fromStdString(account.account);
            if (!account.description.empty()) text += kSeparator + QString::fromStdString(account.description);
            box->addItem(text);
        }
        const QString assigned = QString::fromStdString(current.account(list.number));
        const int picked = assigned.isEmpty() ? 0 : box->findText(assigned, Qt::MatchStartsWith);
        if (picked >= 0 && (assigned.isEmpty() || codeOf(box->itemText(picked)) == assigned.toStdString()))
            box->setCurrentIndex(picked);
        else
            box->setEditText(assigned);
        fields_[static_cast<size_t>(list.number - 1)] = box;
        form->addRow(QString::fromUtf8(list.shortCaption) + QLatin1Char(':'), box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// at() throws std::out_of_range for a number outside 1 to kListCount; a list without a box gives
// null.
QComboBox *ListAccountsDialog::field(int list) const { return fields_.at(static_cast<size_t>(list - 1)); }

reconciliation::AccountAssignments ListAccountsDialog::assignments(QString *error) const {
    reconciliation::AccountAssignments chosen;
    for (const auto &list : reconciliation::financeLists()) {
        QComboBox *box = fields_[static_cast<size_t>(list.number - 1)];
        if (!box) continue;
        try {
            chosen.assign(list.number, codeOf(box->currentText()));
        } catch (const std::invalid_argument &) {
            if (error)
                *error = QStringLiteral("\"%1\" não é uma conta contábil (%2).")
                             .arg(box->currentText().trimmed(), QString::fromUtf8(list.caption));
            // One refused text discards the whole set, including the lists already assigned in
            // `chosen`.
            return current_;
        }
    }
    return chosen;
}

void ListAccountsDialog::accept() {
    QString error;
    // The returned assignments are dropped here. `error` is written solely on a refusal, so an
    // empty one means that the texts passed.
    assignments(&error);
    if (!error.isEmpty()) {
        ui::Application::instance()->dialogs().message(this, ui::MessageKind::Warning, error, ui::MessageButtons::Ok);
        return;
    }
    QDialog::accept();
}

}  // namespace conferencia::consultation
