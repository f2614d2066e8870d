#pragma once
// "Importar Balancete": picks the trial balance file the accounting system
// exported (CSV, XLSX or XLS), shows its first rows and lets the user say
// which column holds the account, the description and the balance (one
// signed column, debit and credit columns, or a balance with a D/C mark).
// "Importar" reads the file with that choice: a file that cannot be read
// at all, or that lacks a column the choice names, is told under the
// preview and the dialog stays open with what was chosen; once read, the
// caller takes it with trialBalance().

#include <QDialog>
#include <QString>

#include "reconciliation/column_choice.h"
#include "reconciliation/table_file.h"
#include "reconciliation/trial_balance.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace conferencia::consultation {

class TrialBalanceDialog : public QDialog {
    Q_OBJECT
public:
    /// `remembered`: the company's last choice; it serves while the file's
    /// header still names its columns, else the header is guessed anew and
    /// the dialog says so (reconciliation::decideColumnChoice).
    TrialBalanceDialog(QWidget *parent, const QString &file, const std::optional<reconciliation::ColumnChoice> &remembered);

    QString file() const;
    /// The choice as the fields show it now.
    reconciliation::ColumnChoice choice() const;
    void setChoice(const reconciliation::ColumnChoice &choice);
    /// Reads the file's first rows into the preview; a file that cannot be
    /// read says why under the preview.
    void loadPreview(const QString &file);
    /// Where "Procurar..." starts while no file is named.
    void setBrowseFolder(const QString &folder) { browseFolder_ = folder; }

    /// Reads the whole file with the choice; closes the dialog accepted
    /// when it could be read, else (the file unreadable, or without a column
    /// the choice names) says why under the preview and imports nothing.
    void accept() override;
    /// The trial balance read by accept().
    const reconciliation::TrialBalance &trialBalance() const { return read_; }

    QLineEdit *edtArquivo;
    QPushButton *btnProcurar;
    QSpinBox *spnCabecalho;
    QComboBox *cbConta;
    QComboBox *cbDescricao;
    QComboBox *cbFormato;  // the balance layout, in BalanceLayout's order
    QComboBox *cbSaldo;
    QComboBox *cbDebito;
    QComboBox *cbCredito;
    QComboBox *cbNatureza;
    QTableWidget *grdPrevia;
    QLabel *lblAviso;
    QPushButton *btnImportar;

private:
    void browse();
    void fillColumnLists(int columnCount);
    void markTitleRows();
    void layoutChanged();
    void validate();

    void showWarning(const QString &text);

    reconciliation::Table preview_;
    reconciliation::TrialBalance read_;
    QString loaded_;  // the file the preview shows
    QString browseFolder_;
    bool remembered_ = false;
};

}  // namespace conferencia::consultation
