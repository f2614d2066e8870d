#include "consultation/trial_balance_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "forms/base/C_Global_Form5.h"

namespace conferencia::consultation {
namespace {

using reconciliation::BalanceLayout;
using reconciliation::ColumnChoice;

constexpr size_t kPreviewRows = 20;

// A list without a current item has no data, and toInt() then gives 0, the same as its first item.
int selectedColumn(const QComboBox *box) { return box->currentData().toInt(); }

void selectColumn(QComboBox *box, int column) {
    // A column that the list lacks falls back to the first item, which stands for none, so the
    // lists have to be filled before a choice is put on them.
    const int index = box->findData(column);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

// Why the file cannot be read, naming it when the reason does not.
QString unreadableText(const QString &file, const std::exception &e) {
    const QString why = QString::fromUtf8(e.what());
    if (why.contains(file)) return QStringLiteral("Não foi possível ler o balancete: %1").arg(why);
    return QStringLiteral("Não foi possível ler o balancete %1: %2").arg(file, why);
}

}  // namespace

TrialBalanceDialog::TrialBalanceDialog(QWidget *parent, const QString &file,
                                       const std::optional<ColumnChoice> &remembered)
    : QDialog(parent), remembered_(remembered.has_value()) {
    setObjectName(QStringLiteral("F_ImportarBalancete"));
    setWindowTitle(QStringLiteral("Importar Balancete"));
    setFont(forms::windowFont());
    resize(760, 520);

    edtArquivo = new QLineEdit(file, this);
    edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
    btnProcurar = new QPushButton(QStringLiteral("&Procurar..."), this);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Arquivo (CSV, XLSX ou XLS):"), this));
    fileRow->addWidget(edtArquivo, 1);
    fileRow->addWidget(btnProcurar);

    grdPrevia = new QTableWidget(this);
    grdPrevia->setObjectName(QStringLiteral("grdPrevia"));
    grdPrevia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPrevia->setSelectionMode(QAbstractItemView::NoSelection);
    grdPrevia->verticalHeader()->setDefaultSectionSize(grdPrevia->fontMetrics().height() + 4);
    grdPrevia->setToolTip(QStringLiteral("As primeiras linhas do arquivo; à esquerda, o número da linha."));

    lblAviso = new QLabel(this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    lblAviso->setStyleSheet(QStringLiteral("QLabel { color: #A00000; }"));
    lblAviso->hide();

    spnCabecalho = new QSpinBox(this);
    spnCabecalho->setObjectName(QStringLiteral("spnCabecalho"));
    spnCabecalho->setRange(0, 50);
    spnCabecalho->setValue(1);
    spnCabecalho->setToolTip(QStringLiteral("Linha do arquivo com os títulos das colunas; ela e as linhas acima dela não são lidas como contas (0: o arquivo não tem títulos)."));
    auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setMinimumContentsLength(24);
        return box;
    };
    cbConta = combo("cbConta");
    cbDescricao = combo("cbDescricao");
    cbFormato = combo("cbFormato");
    // The position of each item is cast to BalanceLayout in choice() and layoutChanged(), so the
    // items must keep the enum's order.
    cbFormato->addItem(QStringLiteral("Saldo numa coluna (negativo ou com D/C no valor)"));
    cbFormato->addItem(QStringLiteral("Colunas de Débito e Crédito"));
    cbFormato->addItem(QStringLiteral("Saldo e coluna de natureza D/C"));
    cbSaldo = combo("cbSaldo");
    cbDebito = combo("cbDebito");
    cbCredito = combo("cbCredito");
    cbNatureza = combo("cbNatureza");

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("Títulos na linha:"), spnCabecalho);
    form->addRow(QStringLiteral("Conta contábil:"), cbConta);
    form->addRow(QStringLiteral("Descrição:"), cbDescricao);
    form->addRow(QStringLiteral("Formato do saldo:"), cbFormato);
    form->addRow(QStringLiteral("Saldo:"), cbSaldo);
    form->addRow(QStringLiteral("Débito:"), cbDebito);
    form->addRow(QStringLiteral("Crédito:"), cbCredito);
    form->addRow(QStringLiteral("Natureza (D/C):"), cbNatureza);

    auto *buttons = new QDialogButtonBox(this);
    btnImportar = buttons->addButton(QStringLiteral("&Importar"), QDialogButtonBox::AcceptRole);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(grdPrevia, 1);
    layout->addWidget(lblAviso);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The lists get their first items before their signals are connected; layoutChanged() below
    // makes up for the checks this leaves out. setChoice() ends in validate() too, so btnImportar
    // has to exist by now.
    fillColumnLists(0);
    if (remembered) setChoice(*remembered);
    connect(btnProcurar, &QPushButton::clicked, this, [this] { browse(); });
    connect(edtArquivo, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes on mere loss of focus. loaded_ holds the last file tried,
        // readable or not, so an unchanged name is not read again and the user's columns stay.
        if (this->file() != loaded_) loadPreview(this->file());
    });
    connect(spnCabecalho, &QSpinBox::valueChanged, this, [this] {
        markTitleRows();
        // The column count is unchanged; the lists are refilled because their captions quote the
        // header row.
        fillColumnLists(grdPrevia->columnCount());
        validate();
    });
    connect(cbFormato, &QComboBox::currentIndexChanged, this, [this] { layoutChanged(); });
    for (QComboBox *box : {cbConta, cbDescricao, cbSaldo, cbDebito, cbCredito, cbNatureza})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { validate(); });
    layoutChanged();
    if (!file.isEmpty()) loadPreview(file);
}

QString TrialBalanceDialog::file() const { return edtArquivo->text().trimmed(); }

ColumnChoice TrialBalanceDialog::choice() const {
    ColumnChoice c;
    c.headerRow = spnCabecalho->value();
    c.accountColumn = selectedColumn(cbConta);
    c.descriptionColumn = selectedColumn(cbDescricao);
    c.layout = static_cast<BalanceLayout>(std::max(0, cbFormato->currentIndex()));
    // Columns that the layout does not use are reported as 0, whatever their disabled lists still
    // show. With Débito on 3 and Crédito on 4, a switch to the single balance column gives 0 for
    // both, while the lists keep 3 and 4 until a choice is set again.
    c.balanceColumn = c.layout == BalanceLayout::DebitCredit ? 0 : selectedColumn(cbSaldo);
    c.debitColumn = c.layout == BalanceLayout::DebitCredit ? selectedColumn(cbDebito) : 0;
    c.creditColumn = c.layout == BalanceLayout::DebitCredit ? selectedColumn(cbCredito) : 0;
    c.markColumn = c.layout == BalanceLayout::WithMark ? selectedColumn(cbNatureza) : 0;
    return c;
}

void TrialBalanceDialog::setChoice(const ColumnChoice &c) {
    // The header row goes first, as fillColumnLists() takes the captions from it.
    spnCabecalho->setValue(c.headerRow);
    // The lists offer at least the columns the choice names, file or not.
    const int widest = std::max({grdPrevia->columnCount(), c.accountColumn, c.descriptionColumn, c.balanceColumn,
                                 c.debitColumn, c.creditColumn, c.markColumn});
    fillColumnLists(widest);
    selectColumn(cbConta, c.accountColumn);
    selectColumn(cbDescricao, c.descriptionColumn);
    cbFormato->setCurrentIndex(static_cast<int>(c.layout));
    selectColumn(cbSaldo, c.balanceColumn);
    selectColumn(cbDebito, c.debitColumn);
    selectColumn(cbCredito, c.creditColumn);
    selectColumn(cbNatureza, c.markColumn);
    // Needed even when the format stays the same, since setCurrentIndex() then emits nothing.
    layoutChanged();
}

void TrialBalanceDialog::browse() {
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Balancete"), file().isEmpty() ? browseFolder_ : file(),
        QStringLiteral("Balancete (*.csv *.txt *.xlsx *.xls);;Todos os arquivos (*)"));
    if (chosen.isEmpty()) return;
    // setText() does not emit editingFinished, so the preview is loaded here; picking the same
    // file again rereads it.
    edtArquivo->setText(chosen);
    loadPreview(chosen);
}

void TrialBalanceDialog::loadPreview(const QString &file) {
    preview_ = {};
    loaded_ = file.trimmed();
    lblAviso->clear();
    if (!file.trimmed().isEmpty()) {
        try {
            preview_ = reconciliation::previewTableFile(file.trimmed().toStdString(), kPreviewRows);
        } catch (const std::exception &e) {
            lblAviso->setText(unreadableText(file.trimmed(), e));
        }
    }
    lblAviso->setVisible(!lblAviso->text().isEmpty());
    size_t columns = 0;
    for (const auto &row : preview_.rows) columns = std::max(columns, static_cast<size_t>(row.width()));
    grdPrevia->clear();
    grdPrevia->setColumnCount(static_cast<int>(columns));
    grdPrevia->setRowCount(static_cast<int>(preview_.rows.size()));
    QStringList letters, lines;
    for (size_t c = 0; c < columns; ++c)
        letters << QString::fromStdString(reconciliation::columnLetters(static_cast<int>(c) + 1));
    grdPrevia->setHorizontalHeaderLabels(letters);
    for (size_t r = 0; r < preview_.rows.size(); ++r) {
        const auto &row = preview_.rows[r];
        lines << QString::number(row.line);
        for (const auto &cell : row.cells)
            grdPrevia->setItem(static_cast<int>(r), cell.column - 1, new QTableWidgetItem(QString::fromStdString(cell.text)));
    }
    grdPrevia->setVerticalHeaderLabels(lines);
    markTitleRows();
    grdPrevia->resizeColumnsToContents();
    for (int c = 0; c < grdPrevia->columnCount(); ++c)
        grdPrevia->setColumnWidth(c, std::min(grdPrevia->columnWidth(c), 260));

    const ColumnChoice kept = choice();
    fillColumnLists(static_cast<int>(columns));
    // The batch export's rule: the kept choice while this file's header
    // still names its columns, else what the header says, told.
    const reconciliation::ColumnDecision decision =
        reconciliation::decideColumnChoice(preview_, remembered_ ? std::optional<ColumnChoice>(kept) : std::nullopt, kept);
    setChoice(decision.choice);
    if (decision.keptSetAside && lblAviso->text().isEmpty())
        showWarning(QStringLiteral("O cabeçalho deste arquivo não corresponde às colunas guardadas (%1): valem as que ele "
                                   "indica, %2. Confira antes de importar.")
                        .arg(QString::fromStdString(reconciliation::columnChoiceText(kept)),
                             QString::fromStdString(reconciliation::columnChoiceText(decision.choice))));
    validate();
}

void TrialBalanceDialog::accept() {
    // The file name may have changed since the last check, as typing alone triggers none.
    validate();
    if (!btnImportar->isEnabled()) return;
    // Emptied so that a failed attempt does not leave the result of an earlier one.
    read_ = {};
    try {
        const reconciliation::Table table = reconciliation::readTableFile(file().toStdString());
        // A remembered choice may name a column this file does not have:
        // one warning here, not an empty cell on every line.
        const std::string missing = reconciliation::missingColumnsText(table, choice());
        if (!missing.empty()) {
            showWarning(QStringLiteral("O balancete %1 %2. Escolha outras colunas e importe de novo.")
                            .arg(file(), QString::fromStdString(missing)));
            return;
        }
        read_ = reconciliation::readTrialBalance(table, choice());
    } catch (const std::exception &e) {
        // Told here, so the user corrects the file or the columns without
        // choosing everything again.
        read_ = {};
        showWarning(unreadableText(file(), e));
        return;
    }
    QDialog::accept();
}

void TrialBalanceDialog::showWarning(const QString &text) {
    lblAviso->setText(text);
    lblAviso->setVisible(!text.isEmpty());
}

void TrialBalanceDialog::markTitleRows() {
    // Title rows are shown greyed: they are not read as accounts. The count
    // is of the file's lines, blank ones included, as the import reads it;
    // the preview leaves blank lines out, so compare line numbers.
    const int titleLines = spnCabecalho->value();
    for (int r = 0; r < grdPrevia->rowCount(); ++r) {
        const bool title = static_cast<size_t>(r) < preview_.rows.size() && preview_.rows[static_cast<size_t>(r)].line <= titleLines;
        for (int c = 0; c < grdPrevia->columnCount(); ++c)
            if (QTableWidgetItem *item = grdPrevia->item(r, c))
                item->setForeground(title ? QColor(0x80, 0x80, 0x80) : palette().color(QPalette::Text));
    }
}

void TrialBalanceDialog::fillColumnLists(int columnCount) {
    // The header row's text beside each letter, when the file has one.
    const int headerRow = spnCabecalho->value();
    const reconciliation::TableRow *header = nullptr;
    for (const reconciliation::TableRow &row : preview_.rows)
        if (headerRow > 0 && row.line == headerRow) header = &row;
    auto label = [header](int column) {
        QString text = QString::fromStdString(reconciliation::columnLetters(column));
        if (header) {
            const QString title = QString::fromStdString(header->text(column)).trimmed();
            if (!title.isEmpty()) text += QStringLiteral(" — ") + title;
        }
        return text;
    };
    for (QComboBox *box : {cbConta, cbDescricao, cbSaldo, cbDebito, cbCredito, cbNatureza}) {
        const int selected = selectedColumn(box);
        const QSignalBlocker quiet(box);
        box->clear();
        if (box == cbDescricao) box->addItem(QStringLiteral("(nenhuma)"), 0);
        else box->addItem(QStringLiteral("(escolha a coluna)"), 0);
        for (int c = 1; c <= columnCount; ++c) box->addItem(label(c), c);
        selectColumn(box, selected);
    }
}

void TrialBalanceDialog::layoutChanged() {
    // The tests below match those in choice(), so the enabled lists are the ones it reports. An
    // index of -1, when no item is current, is taken as the first layout.
    const auto layout = static_cast<BalanceLayout>(std::max(0, cbFormato->currentIndex()));
    cbSaldo->setEnabled(layout != BalanceLayout::DebitCredit);
    cbDebito->setEnabled(layout == BalanceLayout::DebitCredit);
    cbCredito->setEnabled(layout == BalanceLayout::DebitCredit);
    cbNatureza->setEnabled(layout == BalanceLayout::WithMark);
    validate();
}

void TrialBalanceDialog::validate() {
    QString why;
    if (file().isEmpty()) why = QStringLiteral("Escolha o arquivo do balancete.");
    else why = QString::fromStdString(reconciliation::validateColumnChoice(choice()));
    // The button's state is the record of the check that accept() reads back; the tooltip tells
    // the reason and is cleared when there is none.
    btnImportar->setEnabled(why.isEmpty());
    btnImportar->setToolTip(why);
}

}  // namespace conferencia::consultation
