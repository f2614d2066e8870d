// The "Resumo por Conta" tab of the consultation window on the offscreen
// platform: filled from the seven tabs after a search, the differences
// against an imported trial balance, the lists' accounts, hiding the lines
// that agree, and opening the tabs behind a line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <sstream>

#include "consultation/U_ConsultaFinanceiroContabil.h"
#include "consultation/account_summary_tab.h"
#include "consultation/date_editor.h"
#include "consultation/list_accounts_dialog.h"
#include "consultation/trial_balance_dialog.h"
#include "consultation_fixture.h"
#include "data/settings.h"
#include "demo_faults.h"
#include "demo_fixture.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "platform/spreadsheet/sheet_source.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/scripted_dialog_service.h"
#include "window_test_base.h"
#include "reconciliation/summary_table.h"

using namespace conferencia;
using namespace conferencia::testing;
using consultation::AccountSummaryTab;
using consultation::TF_ConsultaFinanceiroContabil;
using reconciliation::SummaryRow;

namespace {

std::string fileContent(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the text byte for byte into the fixture's folder and returns the full path. The temporary
// stream is closed before the return, so the file can be read at once; a second call with the same
// name replaces the content.
std::string writeFile(const std::string &name, const std::string &text) {
    const std::string path = demoFixture().folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class AccountSummary : public WindowTestBase {
protected:
    // Runs once before the first test. The extra row is written here so that every window opened
    // later finds it.
    static void SetUpTestSuite() {
        path_ = new std::string(fixtureDatabase("summary.db"));
        // A receivable without an account, for the line of rows without one.
        FixtureSession session(*path_);
        // Issued on 5 March 2001 and never settled, so the receivable falls into the period that
        // search() uses. The null codigo_empenho leaves it without an account.
        insertRow("norva_fin.titulo_receber",
                  {{"sequencial_titulo_receber", 7120.0}, {"codigo_empresa", 77.0}, {"origem", "F"},
                   {"id_especie_cobranca", 901.0}, {"codigo_empenho", nullptr}, {"numero_titulo", "SEMCONTA"},
                   {"codigo_cliente", 9001.0}, {"data_emissao", Day{2001, 3, 5}}, {"data_vencimento", Day{2001, 4, 5}},
                   {"valor", 25.0}, {"data_baixa", nullptr}, {"data_criacao", Day{2001, 3, 5}},
                   {"usuario_criacao", "FIXTURE"}});
    }
    // The path is allocated in SetUpTestSuite and lives until the last test is done.
    static void TearDownTestSuite() { delete path_; }

    void SetUp() override {
        // Every test starts without remembered assignments or columns.
        const std::string path = data::Settings::defaultPath();
        // When no settings can be read the test begins with an empty set instead of failing.
        data::Settings settings = data::Settings::read(path).value_or(data::Settings{});
        // Only this company's reconciliation entries are emptied. This has to be saved before the
        // window opens, or a choice made by an earlier test could still be found.
        reconciliation::storeReconciliationSettings(settings, kFixtureCompany, {});
        settings.save(path);
        open();
    }
    // Without arguments it opens the suite's database for the fixture company. A test calls it
    // again to check what a new window remembers; summary is then taken from the new window, so
    // lines looked up earlier must not be used any more.
    void open(const std::string &database = std::string(), double company = kFixtureCompany) {
        openWindow(database.empty() ? *path_ : database, company);
        summary = window->tbResumoConta;
    }

    // Searches March 2001 with the 20th as base date, the period the fixture's rows are made for.
    // The assertion leaves only this helper, so a failure in it does not stop the test that called
    // it.
    void search() {
        window->EdtDataInicial->setText("01/03/2001");
        window->EdtDataFinal->setText("31/03/2001");
        window->EdtDataBase->setText("20/03/2001");
        window->B_Localiza->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    }

    // The summary line of an account, or of a list's own line ("" account).
    const SummaryRow *line(const std::string &account, int list = 0) const {
        for (const SummaryRow &row : summary->summary().rows)
            if (account.empty() ? row.list == list && row.account.empty() : row.account == account) return &row;
        return nullptr;
    }
    // The grid's view row showing `row`; -1 when it is not shown.
    int viewRowOf(const SummaryRow *row) const {
        for (int r = 0; r < summary->grid->visibleRowCount(); ++r)
            if (summary->rowAt(r) == row) return r;
        return -1;
    }
    QString cell(int viewRow, const char *field) const {
        return summary->grid->model()->cellText(viewRow, summary->columnOf(field));
    }
    // "-1.234,56" as the grid shows it, in cents.
    static reconciliation::Cents shownCents(QString text) {
        const bool negative = text.startsWith(QLatin1Char('-'));
        text.remove(QLatin1Char('-')).remove(QLatin1Char('.')).remove(QLatin1Char(','));
        return (negative ? -1 : 1) * text.toLongLong();
    }
    QString footer(const char *field) const { return summary->grid->footerText(summary->columnOf(field)); }
    QString tabFooter(int tab, const char *caption) const {
        const auto &columns = window->tab(tab).grid->columns();
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].caption == QString::fromUtf8(caption)) return window->tab(tab).grid->footerText(static_cast<int>(c));
        ADD_FAILURE() << caption;
        return {};
    }
    static int contaColumn(const grid::ResultGrid *g) {
        for (size_t c = 0; c < g->columns().size(); ++c)
            if (g->columns()[c].fieldName == QStringLiteral("CONTA")) return static_cast<int>(c);
        return -1;
    }
    QColor background(int viewRow) const {
        return summary->grid->model()->data(summary->grid->model()->index(viewRow, 0), Qt::BackgroundRole).value<QBrush>().color();
    }

    // 9.9.01 agrees, 9.9.02 is a cent off, 9.9.50 is only in the trial
    // balance, and line 6 cannot be read.
    std::string trialBalanceFile() const {
        return writeFile("balancete.csv",
                         "Conta;Descrição;Saldo\n"
                         "9.9.01;Conta Um;" + balance("9.9.01", false) + "\n"
                         "9.9.02;Conta Dois;" + balance("9.9.02", true) + "\n"
                         "9.9.50;Só no balancete;1.234,56 D\n"
                         "\n"
                         "9.9.60;Ilegível;12,3,4\n");
    }
    // The trial balance figure of an account as the finance side has it
    // (credit balances with a minus), optionally a cent more.
    std::string balance(const std::string &account, bool centOff) const {
        // An account the summary does not know gets a zero balance, so the file can still be
        // written.
        const SummaryRow *row = line(account);
        if (!row) return "0,00";
        // The cent is added before the sign is turned, so the difference is -1 on either side. A
        // credit account with 100,00 in finance becomes 10001 cents, then -10001, and is written
        // as -100,01.
        reconciliation::Cents cents = row->financeTotal + (centOff ? 1 : 0);
        if (row->side == reconciliation::NaturalSide::Credit) cents = -cents;
        return reconciliation::formatCents(cents);
    }
    // The columns of trialBalanceFile(), counted from 1 as in A, B and C. The members not set here
    // keep their defaults.
    reconciliation::ColumnChoice choice() const {
        reconciliation::ColumnChoice c;
        c.headerRow = 1;
        c.accountColumn = 1;
        c.descriptionColumn = 2;
        c.balanceColumn = 3;
        return c;
    }

    static std::string *path_;
    // Set anew by open() each time a window is created; it is the window's own summary tab.
    AccountSummaryTab *summary = nullptr;
};

std::string *AccountSummary::path_ = nullptr;

}  // namespace

TEST_F(AccountSummary, IsTheEighthTabAndFillsAfterASearchWithTheTabsTotals) {
    // Fatal, because the checks below reach for index 7.
    ASSERT_EQ(window->PageControl1->count(), 8);
    EXPECT_EQ(window->PageControl1->tabText(7), QStringLiteral("Resumo por Conta"));
    EXPECT_EQ(window->PageControl1->widget(7), summary);
    EXPECT_TRUE(window->PageControl1->tabToolTip(7).contains(QStringLiteral("sinal natural")));
    // Before a search the tab must be empty and must not offer the import.
    EXPECT_FALSE(summary->filled());
    EXPECT_EQ(summary->grid->visibleRowCount(), 0);
    EXPECT_FALSE(summary->btnImportarBalancete->isEnabled()) << "nothing to compare before a search";

    search();
    ASSERT_TRUE(summary->filled());
    EXPECT_GT(summary->grid->visibleRowCount(), 0);
    // Each list's column adds up to its tab's open total, to the cent.
    EXPECT_EQ(footer("LISTA_1"), tabFooter(0, "Valor Aberto"));
    // List numbers count from 1 and tab indexes from 0, so list 2 belongs to tab 1. The formatted
    // texts are compared, which also checks that both grids write amounts alike.
    EXPECT_EQ(footer("LISTA_2"), tabFooter(1, "Valor Aberto"));
    EXPECT_EQ(footer("LISTA_3"), tabFooter(2, "Saldo"));
    EXPECT_EQ(footer("LISTA_4"), tabFooter(3, "Valor Rateio"));
    EXPECT_EQ(footer("LISTA_5"), tabFooter(4, "Ressarcimento Aberto"));
    EXPECT_EQ(footer("LISTA_6"), tabFooter(5, "Saldo"));
    EXPECT_EQ(footer("LISTA_7"), tabFooter(6, "Saldo"));
    ASSERT_NE(line("9.9.01"), nullptr);
    ASSERT_NE(line("", 6), nullptr) << "an unassigned list has a line of its own";
    // The whole list has no account, which is not the same as single rows lacking one in a list
    // that carries accounts.
    EXPECT_EQ(line("", 6)->kind, SummaryRow::Kind::UnassignedList);
    EXPECT_TRUE(summary->lblBalancete->text().contains(QStringLiteral("Nenhum balancete")));
    // This is the colour that marks a differing line. Without a trial balance the finance totals
    // have nothing to differ from, so no line may wear it.
    for (int r = 0; r < summary->grid->visibleRowCount(); ++r)
        EXPECT_NE(background(r), QColor(0xF8, 0xD3, 0xCF)) << "no difference stands out before a trial balance";
    EXPECT_TRUE(summary->btnImportarBalancete->isEnabled());
}

// Title 7104 of the fixture was issued on 28/02/2001 and is open on the base date: the
// banner tells it before anything else, and its button searches again from that day.
TEST_F(AccountSummary, ItemsIssuedBeforeThePeriodAreToldFirstAndOneClickWidensThePeriod) {
    search();
    ASSERT_TRUE(summary->filled());
    EXPECT_FALSE(summary->pnlAvisoPeriodo->isHidden());
    EXPECT_EQ(summary->lblAvisoPeriodo->text().toStdString(),
              "Atenção: 1 item aberto na data base foi emitido antes de 01/03/2001, o início do período, e fica fora "
              "das listas e do resumo: 1 item de Títulos a Receber (Faturamento) (100,00), 100,00 ao todo. O balancete "
              "tem todos os itens em aberto: as diferenças que vêm disso não são erros. Use um período a partir de "
              "28/02/2001.");
    EXPECT_EQ(summary->btnAmpliarPeriodo->text(), QStringLiteral("Ampliar o período a partir de 28/02/2001"));
    const double before = summary->summary().listTotals[0];

    summary->btnAmpliarPeriodo->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_EQ(window->EdtDataInicial->text(), QStringLiteral("28/02/2001"));
    EXPECT_TRUE(summary->pnlAvisoPeriodo->isHidden()) << summary->lblAvisoPeriodo->text().toStdString();
    EXPECT_EQ(summary->summary().listTotals[0], before + 10000) << "title 7104 is on the list now";
}

// Below the summary, each list's open value by days past due on 20/03/2001: the
// credits by their movement of 05/03/2001 (15 days), the receivables not yet due.
TEST_F(AccountSummary, TheAgingShowsEachListByDaysPastDue) {
    search();
    grid::ResultGrid *byList = summary->gridVencimentosLista;
    ASSERT_EQ(byList->visibleRowCount(), 7);
    const auto column = [byList](const char *caption) {
        for (size_t c = 0; c < byList->columns().size(); ++c)
            if (byList->columns()[c].caption == QString::fromUtf8(caption)) return static_cast<int>(c);
        ADD_FAILURE() << caption;
        return -1;
    };
    const auto cellOf = [&](int row, const char *caption) { return byList->model()->cellText(row, column(caption)); };
    EXPECT_EQ(cellOf(0, "Lista"), QStringLiteral("Títulos a Receber (Faturamento)"));
    EXPECT_EQ(cellOf(0, "A vencer"), cellOf(0, "Valor Aberto"));
    EXPECT_EQ(cellOf(6, "Lista"), QStringLiteral("Créditos Indefinidos"));
    EXPECT_EQ(cellOf(6, "1–30"), tabFooter(6, "Saldo"));
    EXPECT_EQ(cellOf(6, "A vencer"), QStringLiteral("0,00"));
    EXPECT_TRUE(byList->view()->horizontalHeader()->toolTip().contains(QStringLiteral("data do movimento bancário")));
    // The refund rule is told where the sign rule is.
    EXPECT_TRUE(summary->grid->view()->horizontalHeader()->toolTip().contains(QStringLiteral("conta uma vez só")));
    EXPECT_TRUE(window->PageControl1->tabToolTip(7).contains(QStringLiteral("conta uma vez só")));
    EXPECT_EQ(summary->gridVencimentosConta->visibleRowCount() > 0, true);
}

// Another month's ledger differs everywhere: a file whose name gives
// another day than the base date is pointed out, and still compared.
TEST_F(AccountSummary, ATrialBalanceNamedForAnotherDayIsPointedOut) {
    search();
    const std::string february = writeFile("balancete-2001-02-28.csv", fileContent(trialBalanceFile()));
    summary->importTrialBalance(QString::fromStdString(february), choice());
    const QString status = summary->lblBalancete->text();
    EXPECT_TRUE(status.contains(QStringLiteral("Atenção: o nome do arquivo indica 28/02/2001, e a data base é 20/03/2001.")))
        << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("com diferença."))) << "still compared: " << status.toStdString();
    const std::string march = writeFile("balancete 20.03.2001.csv", fileContent(trialBalanceFile()));
    summary->importTrialBalance(QString::fromStdString(march), choice());
    EXPECT_FALSE(summary->lblBalancete->text().contains(QStringLiteral("o nome do arquivo indica")))
        << summary->lblBalancete->text().toStdString();
}

TEST_F(AccountSummary, AnImportedTrialBalanceShowsTheDifferencesAndListsTheLinesItCouldNotRead) {
    search();
    summary->importTrialBalance(QString::fromStdString(trialBalanceFile()), choice());
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, ui::MessageKind::Warning);
    EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("linha 6"))) << dialogs->messages[0].text.toStdString();

    const SummaryRow *agrees = line("9.9.01"), *centOff = line("9.9.02");
    ASSERT_TRUE(agrees && centOff);
    EXPECT_FALSE(agrees->differs());
    EXPECT_EQ(centOff->difference, -1) << "finance minus ledger";
    EXPECT_EQ(cell(viewRowOf(centOff), "DIFERENCA"), QStringLiteral("-0,01"));
    // 9.9.50 no list reaches: apart, in "Fora da Conferência", with its balance and no difference.
    EXPECT_EQ(line("9.9.50"), nullptr);
    const grid::ResultGrid *outside = summary->gridForaConferencia;
    ASSERT_EQ(outside->visibleRowCount(), 1);
    const auto outsideCell = [outside](const char *caption) {
        for (size_t c = 0; c < outside->columns().size(); ++c)
            if (outside->columns()[c].caption == QString::fromUtf8(caption))
                return outside->model()->cellText(0, static_cast<int>(c));
        return QString();
    };
    EXPECT_EQ(outsideCell("Conta Contábil"), QStringLiteral("9.9.50"));
    EXPECT_EQ(outsideCell("Descrição"), QStringLiteral("Só no balancete"));
    EXPECT_EQ(outsideCell("Natureza"), QStringLiteral("D"));
    EXPECT_EQ(outsideCell("Saldo Contábil"), QStringLiteral("1.234,56"));

    const QColor differing(0xF8, 0xD3, 0xCF);
    EXPECT_EQ(background(viewRowOf(centOff)), differing);
    EXPECT_NE(background(viewRowOf(agrees)), differing);
    EXPECT_TRUE(summary->lblBalancete->text().contains(QStringLiteral("balancete.csv"))) << summary->lblBalancete->text().toStdString();
    EXPECT_TRUE(summary->lblBalancete->text().contains(QStringLiteral(" 1 conta fora da conferência.")))
        << summary->lblBalancete->text().toStdString();
    EXPECT_FALSE(summary->lblBalancete->text().contains(QStringLiteral("o nome do arquivo indica"))) << "no day in its name";

    // The totals by side: the outside account's balance on its own line, the
    // compared lines' difference on theirs (the cent off is on 9.9.02's side).
    const grid::ResultGrid *totals = summary->gridTotaisNatureza;
    ASSERT_EQ(totals->visibleRowCount(), 4);
    const auto totalsCell = [totals](int row, const char *caption) {
        for (size_t c = 0; c < totals->columns().size(); ++c)
            if (totals->columns()[c].caption == QString::fromUtf8(caption))
                return totals->model()->cellText(row, static_cast<int>(c));
        return QString();
    };
    // Each side's line adds up the summary lines of that side, as the grid shows them.
    for (const auto side : {reconciliation::NaturalSide::Debit, reconciliation::NaturalSide::Credit}) {
        reconciliation::Cents finance = 0, difference = 0;
        int rows = 0;
        for (const SummaryRow &row : summary->summary().rows)
            if (row.side == side) {
                finance += shownCents(cell(viewRowOf(&row), "TOTAL_FINANCEIRO"));
                difference += shownCents(cell(viewRowOf(&row), "DIFERENCA"));
                ++rows;
            }
        const int at = side == reconciliation::NaturalSide::Debit ? 0 : 1;
        EXPECT_EQ(totalsCell(at, "Linhas"), QString::number(rows));
        EXPECT_EQ(totalsCell(at, "Total Financeiro"), QString::fromStdString(reconciliation::formatCents(finance)));
        EXPECT_EQ(totalsCell(at, "Diferença"), QString::fromStdString(reconciliation::formatCents(difference)));
    }
    EXPECT_EQ(totalsCell(2, "Grupo"), QStringLiteral("Fora da conferência, saldo devedor"));
    EXPECT_EQ(totalsCell(2, "Saldo Contábil"), QStringLiteral("1.234,56"));
    EXPECT_EQ(totalsCell(2, "Diferença"), QString());
    EXPECT_EQ(totalsCell(3, "Saldo Contábil"), QStringLiteral("0,00"));
    EXPECT_TRUE(summary->lblBalancete->toolTip().contains(QStringLiteral("linha 6")));

    // The column choice is remembered for the company.
    const auto stored = data::Settings::read(data::Settings::defaultPath());
    ASSERT_TRUE(stored);
    EXPECT_EQ(reconciliation::loadReconciliationSettings(*stored, kFixtureCompany).columns, choice());
}

// Runs `step` on the import dialog once "Importar Balancete..." has it open.
void onImportDialog(AccountSummaryTab *tab, std::function<void(consultation::TrialBalanceDialog &)> step) {
    // The button's click does not return while the dialog is open, so the test cannot act after
    // it. A timer set up beforehand runs inside the dialog's event loop instead and hands the
    // dialog to step once it is visible.
    auto *poll = new QTimer(tab);
    QObject::connect(poll, &QTimer::timeout, poll, [tab, poll, step = std::move(step)] {
        auto *dialog = tab->findChild<consultation::TrialBalanceDialog *>();
        if (!dialog || !dialog->isVisible()) return;
        // The timer is stopped before step runs, because step may let events through and would
        // then be started a second time. deleteLater() puts off the deletion until this function,
        // which the timer itself is calling, has ended.
        poll->deleteLater();
        poll->stop();
        step(*dialog);
        // A step that leaves the dialog open would keep the click from returning and hang the
        // test, so the dialog is closed here.
        if (dialog->isVisible()) dialog->reject();
    });
    poll->start(10);
}

TEST_F(AccountSummary, AFileThatCannotBeReadIsToldInTheDialogWhichKeepsTheChoiceAndTheFileIsRemembered) {
    search();
    // Quotes that never close below the rows the preview reads.
    std::string unreadable = "Conta;Descrição;Saldo\n";
    for (int i = 0; i < 25; ++i) unreadable += "9.9.01;Conta Um;0,00\n";
    unreadable += "9.9.02;\"Conta Dois;1,00\n";
    const std::string file = writeFile("ilegivel.csv", unreadable);
    const std::string good = trialBalanceFile();
    // This import makes the settings remember both the column choice and the file, which the
    // window opened next has to offer again.
    summary->importTrialBalance(QString::fromStdString(good), choice());  // the company's choice
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    open();
    search();

    // Set only inside the step, so the check after the click also proves that the step ran at all.
    bool stayedOpen = false;
    onImportDialog(summary, [&](consultation::TrialBalanceDialog &dialog) {
        EXPECT_EQ(dialog.file(), QFileInfo(QString::fromStdString(good)).absoluteFilePath())
            << "the company's last file is offered";
        dialog.edtArquivo->setText(QString::fromStdString(file));
        // The preview is loaded by an explicit call, as setting the text from code is not relied
        // on to do it.
        dialog.loadPreview(dialog.file());
        EXPECT_TRUE(dialog.lblAviso->text().isEmpty()) << "the preview reads the first rows";
        // The import reads the whole file and meets the open quote that the preview did not reach.
        dialog.btnImportar->click();
        stayedOpen = dialog.isVisible();
        // Asks whether the label would show within the dialog, independent of the dialog's own
        // state on the screen.
        EXPECT_TRUE(dialog.lblAviso->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.lblAviso->text().contains(QStringLiteral("Não foi possível ler o balancete")))
            << dialog.lblAviso->text().toStdString();
        EXPECT_TRUE(dialog.lblAviso->text().contains(QStringLiteral("ilegivel.csv")));
        // The reason is given too, namely the quotes, and not only the name of the file.
        EXPECT_TRUE(dialog.lblAviso->text().contains(QStringLiteral("aspas")));
        EXPECT_EQ(dialog.file(), QString::fromStdString(file)) << "what was chosen stays";
        EXPECT_EQ(dialog.choice(), choice());
        // Corrected outside, the same choice imports.
        std::ifstream in(good, std::ios::binary);
        // The readable file's content is copied over the broken one under the same name, so the
        // second click differs from the first only in what is on disk.
        std::ofstream(file, std::ios::binary) << in.rdbuf();
        dialog.btnImportar->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    summary->btnImportarBalancete->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_TRUE(stayedOpen);
    ASSERT_NE(summary->trialBalance(), nullptr);
    // The name shown is that of the file just repaired, which tells this import from the earlier
    // one.
    EXPECT_TRUE(summary->lblBalancete->text().contains(QStringLiteral("ilegivel.csv")));
    const auto stored = data::Settings::read(data::Settings::defaultPath());
    ASSERT_TRUE(stored);
    // The file remembered is now the one last imported, with its absolute path, in place of the
    // first.
    EXPECT_EQ(reconciliation::loadReconciliationSettings(*stored, kFixtureCompany).trialBalanceFile,
              QFileInfo(QString::fromStdString(file)).absoluteFilePath().toStdString());
}

TEST_F(AccountSummary, AssigningAListMovesItsLineToTheAccountAndIsRememberedForTheCompany) {
    search();
    // In the fixture list 6 has no account assigned, so its amounts stand on a line of their own.
    const SummaryRow *own = line("", 6);
    ASSERT_NE(own, nullptr);
    // Both amounts are copied before the assignment, because the rows they come from do not
    // outlast it. The values count from 0, so list 6 is at index 5.
    const reconciliation::Cents advances = own->listValues[5];
    const reconciliation::Cents before = line("9.9.02")->listValues[5];

    reconciliation::AccountAssignments assignments;
    assignments.assign(6, "9.9.02");
    summary->setAssignments(assignments);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_EQ(line("", 6), nullptr) << "no line of its own once assigned";
    ASSERT_NE(line("9.9.02"), nullptr);
    // The list's amount joins what the account already had in that column: 50,00 there and 30,00
    // on the list's own line would make 80,00.
    EXPECT_EQ(line("9.9.02")->listValues[5], before + advances);
    EXPECT_EQ(footer("LISTA_6"), tabFooter(5, "Saldo")) << "the column still adds up to the tab";

    // A new window on the same company finds the assignment again.
    open();
    search();
    // The settings are the only link between the two windows, so finding the account here shows
    // that it was stored.
    EXPECT_EQ(summary->assignments().account(6), "9.9.02");
    EXPECT_EQ(line("", 6), nullptr);

    // The dialog offers the trial balance's accounts and reads what is typed.
    consultation::ListAccountsDialog dialog(window, summary->assignments(), {});
    // The dialog starts from the assignments it is given, even when the list of known accounts is
    // empty.
    EXPECT_EQ(dialog.field(6)->currentText(), QStringLiteral("9.9.02"));
    EXPECT_EQ(dialog.field(1), nullptr) << "list 1 carries its account on every row";
    // A text without digits cannot be an account and has to be refused with a message.
    dialog.field(3)->setEditText(QStringLiteral("sem dígitos"));
    QString error;
    // The result is ignored here; only the message written to error matters.
    dialog.assignments(&error);
    EXPECT_TRUE(error.contains(QStringLiteral("não é uma conta contábil"))) << error.toStdString();
    // This is the form account and description joined by a dash; only the part before the dash may
    // be kept.
    dialog.field(3)->setEditText(QStringLiteral("2.1.05 — Devoluções"));
    // Emptied by the test, so that the check below speaks of the second reading alone.
    error.clear();
    EXPECT_EQ(dialog.assignments(&error).account(3), "2.1.05");
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(AccountSummary, OneClickHidesTheLinesThatAgreeAndTheFilterCanBeClearedLikeAnyOther) {
    search();
    summary->importTrialBalance(QString::fromStdString(trialBalanceFile()), choice());
    // Counted after the import, since the file adds a line for 9.9.50.
    const int all = summary->grid->visibleRowCount();
    summary->chkOcultarConferidas->click();
    // What stays is exactly the set the summary counts as differing; the next check makes sure
    // that something was hidden.
    EXPECT_EQ(summary->grid->visibleRowCount(), summary->summary().differingRows);
    EXPECT_LT(summary->grid->visibleRowCount(), all);
    EXPECT_EQ(viewRowOf(line("9.9.01")), -1) << "the agreeing account is hidden";
    EXPECT_GE(viewRowOf(line("9.9.02")), 0) << "a cent is a difference";
    // The box works through an ordinary filter on the difference column. That is why clearing the
    // grid's filters has to uncheck it as well.
    EXPECT_TRUE(summary->grid->isFiltered(summary->columnOf("DIFERENCA")));

    summary->grid->clearFilters();
    EXPECT_FALSE(summary->chkOcultarConferidas->isChecked()) << "the box follows the grid's filters";
    EXPECT_EQ(summary->grid->visibleRowCount(), all);
}

TEST_F(AccountSummary, DoubleClickOpensTheTabsOfTheAccountFilteredToIt) {
    search();
    window->PageControl1->setCurrentIndex(7);
    const SummaryRow *row = line("9.9.01");
    ASSERT_NE(row, nullptr);
    ASSERT_GE(row->sourceLists.size(), 2u) << "receivables and payables both use 9.9.01";
    QTableView *view = summary->grid->view();
    const QModelIndex index = summary->grid->model()->index(viewRowOf(row), 1);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

    EXPECT_EQ(window->PageControl1->currentIndex(), row->sourceLists.front() - 1);
    for (int list : row->sourceLists) {
        SCOPED_TRACE(list);
        grid::ResultGrid *g = window->tab(list - 1).grid;
        ASSERT_GT(g->visibleRowCount(), 0);
        ASSERT_GE(contaColumn(g), 0);
        EXPECT_TRUE(g->isFiltered(contaColumn(g)));
        for (int r = 0; r < g->visibleRowCount(); ++r)
            EXPECT_EQ(g->model()->cellText(r, contaColumn(g)), QStringLiteral("9.9.01"));
    }
    // The tab's filtered total is the line's value.
    EXPECT_EQ(tabFooter(0, "Valor Aberto"), reconciliation::formatCents(row->listValues[0]).c_str());

    // A line of rows without an account opens its tab on exactly those rows.
    const SummaryRow *without = nullptr;
    for (const SummaryRow &r : summary->summary().rows)
        if (r.kind == SummaryRow::Kind::WithoutAccount) without = &r;
    ASSERT_NE(without, nullptr) << "receivable 7120 has no account";
    summary->openRowAt(viewRowOf(without));
    EXPECT_EQ(window->PageControl1->currentIndex(), without->list - 1);
    grid::ResultGrid *tabGrid = window->tab(without->list - 1).grid;
    ASSERT_GT(tabGrid->visibleRowCount(), 0);
    for (int r = 0; r < tabGrid->visibleRowCount(); ++r)
        EXPECT_EQ(tabGrid->model()->cellText(r, contaColumn(tabGrid)), QString());

    // An account only in the trial balance, outside the reconciliation, has no tab to open.
    summary->importTrialBalance(QString::fromStdString(trialBalanceFile()), choice());
    dialogs->messages.clear();
    window->PageControl1->setCurrentIndex(7);
    summary->openOutsideAt(0);
    EXPECT_EQ(window->PageControl1->currentIndex(), 7);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("só no balancete")));
}

TEST_F(AccountSummary, SortFilterCopyAndExportWorkAsOnTheOtherGrids) {
    search();
    summary->importTrialBalance(QString::fromStdString(trialBalanceFile()), choice());
    const int difference = summary->columnOf("DIFERENCA");
    summary->grid->sortBy(difference, Qt::AscendingOrder);
    EXPECT_EQ(summary->rowAt(0), line("9.9.02")) << "the most negative difference first: the ledger's cent more";
    for (int r = 1; r < summary->grid->visibleRowCount(); ++r)
        EXPECT_LE(summary->rowAt(r - 1)->difference, summary->rowAt(r)->difference);

    summary->grid->view()->selectionModel()->select(summary->grid->model()->index(0, 0), QItemSelectionModel::Select);
    EXPECT_EQ(summary->grid->selectedText(), QString::fromStdString(summary->rowAt(0)->account) + "\n");

    const std::string file = demoFixture().folder + "/resumo.xlsx";
    std::filesystem::remove(file);
    dialogs->saveAnswers.push_back(QString::fromStdString(file));
    summary->exportButton->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_TRUE(std::filesystem::exists(file));
    auto sheet = summary->grid->sheetSource(QStringLiteral("Resumo por Conta"));
    EXPECT_EQ(sheet->rowCount(), static_cast<size_t>(summary->grid->visibleRowCount()));

    // The workbook says what it was made from, with the banner's warning, and
    // carries the totals per side and what is outside.
    const std::string script = demoFixture().folder + "/origem-janela.py";
    std::ofstream(script) << R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print('|'.join(ws.title for ws in wb.worksheets))
for item, value in list(wb['Origem do Resumo'].iter_rows(values_only=True))[1:]:
    print(item, '=', value)
print('fora', [r[0] for r in list(wb['Fora da Conferência'].iter_rows(values_only=True))[1:]])
print('lados', [r[0] for r in list(wb['Totais por Natureza'].iter_rows(values_only=True))[1:]])
)";
    const std::string out = file + ".txt";
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + file + " >" + out + " 2>&1").c_str()), 0);
    std::stringstream read;
    read << std::ifstream(out).rdbuf();
    const std::string text = read.str();
    EXPECT_NE(text.find("Resumo por Conta|Totais por Natureza|Fora da Conferência|Origem do Resumo\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Empresa = 77"), std::string::npos) << text;
    EXPECT_NE(text.find("Período = 01/03/2001 a 31/03/2001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Data base = 20/03/2001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/balancete.csv\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Aviso do período = Atenção: 1 item aberto na data base foi emitido antes de 01/03/2001, o início "
                        "do período, e fica fora das listas e do resumo: 1 item de Títulos a Receber (Faturamento) "
                        "(100,00), 100,00 ao todo. O balancete tem todos os itens em aberto: as diferenças que vêm disso "
                        "não são erros. Use um período a partir de 28/02/2001.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("fora ['9.9.50']"), std::string::npos) << text;
    EXPECT_NE(text.find("lados ['Contas devedoras conferidas', 'Contas credoras conferidas', "
                        "'Fora da conferência, saldo devedor', 'Fora da conferência, saldo credor']"),
              std::string::npos)
        << text;
}

TEST_F(AccountSummary, ADamagedSettingsFileIsToldAndTheSummaryStillShows) {
    const std::string path = data::Settings::defaultPath();
    std::stringstream kept;
    // The content is kept in memory so that it can be put back below.
    kept << std::ifstream(path).rdbuf();
    std::ofstream(path, std::ios::app) << "uma linha sem sinal de igual\n";
    // The steps of search() are repeated here because that helper fails on any error, and one is
    // expected.
    window->EdtDataInicial->setText("01/03/2001");
    window->EdtDataFinal->setText("31/03/2001");
    window->EdtDataBase->setText("20/03/2001");
    window->B_Localiza->click();
    // Put back before the checks, so that a failing one cannot leave the damaged file to the next
    // test.
    std::ofstream(path, std::ios::trunc) << kept.str();
    EXPECT_EQ(errors.size(), 1) << "the file is named as unreadable";
    // The settings only add remembered choices; the search result does not depend on them.
    EXPECT_TRUE(summary->filled());
    EXPECT_NE(line("", 6), nullptr) << "the lists stay unassigned";
}

// A first complete search fills the summary, so the test can tell an emptied summary from one that
// was never filled.
TEST_F(AccountSummary, ARunThatDoesNotFinishEmptiesTheSummary) {
    search();
    ASSERT_TRUE(summary->filled());
    // Tab 4's table goes missing: the run stops there with the server's error.
    auto &query = *window->tab(3).query;
    // The handler already in place is kept and put back after the run, since the window relies on
    // it.
    auto previous = query.afterOpen;
    // An exception thrown as the query opens ends the run in the middle of the seven lists.
    query.afterOpen = [](db::Query &) { throw std::runtime_error("falha de teste"); };
    window->B_Localiza->click();
    query.afterOpen = previous;
    EXPECT_EQ(errors.size(), 1);
    // The tabs no longer come from one complete run, so old totals must not stay on view as if
    // they did.
    EXPECT_FALSE(summary->filled());
    EXPECT_EQ(summary->grid->visibleRowCount(), 0);
    // The label tells the user to search again instead of leaving an unexplained empty grid.
    EXPECT_TRUE(summary->lblBalancete->text().contains(QStringLiteral("localize novamente")));
}

// The demo database with the trial balances that come with it, as a user
// meets them on first use: at the last month-end what differs is what the
// demo's manifest says it planted. With CONFERENCIA_SCREENSHOT_DIR set,
// pictures of the tab and its dialogs.
TEST_F(AccountSummary, OnTheDemoTheTabShowsThePlantedFaults) {
    const std::string database = demoFixture().folder + "/tela.db";
    const std::string errFile = demoFixture().folder + "/demo-db.err";
    const std::string command =
        std::string(CONFERENCIA_CLI) + " demo-db --force --scale 1000 --out '" + database + "' 2>'" + errFile + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto balancetes = demoTrialBalances(database);
    ASSERT_EQ(balancetes.size(), 12u);
    const auto &[monthEnd, trialBalance] = balancetes.back();
    const std::map<std::string, long long> planted =
        differencesAt(readDemoFaults(demoFixture().folder + "/tela.falhas.csv"), monthEnd);
    ASSERT_FALSE(planted.empty());
    open(database, 1);
    // The month-end as base date, over a period from before the demo's history.
    const QDate base = QDate::fromString(QString::fromStdString(monthEnd), Qt::ISODate);
    window->EdtDataInicial->setText(QStringLiteral("01/01/2000"));
    window->EdtDataFinal->setText(base.toString("dd/MM/yyyy"));
    window->EdtDataBase->setText(base.toString("dd/MM/yyyy"));
    window->B_Localiza->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    ASSERT_TRUE(summary->filled());
    EXPECT_EQ(summary->assignments().account(6).empty(), false) << "demo-db remembers the lists' accounts";
    const auto remembered = reconciliation::loadReconciliationSettings(*data::Settings::read(data::Settings::defaultPath()), 1);
    ASSERT_TRUE(remembered.columns);
    summary->importTrialBalance(QString::fromStdString(trialBalance),
                                *remembered.columns);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_TRUE(dialogs->messages.empty()) << "every line of the demo's trial balance reads";

    // Exactly the planted faults differ, by the manifest's amounts.
    std::map<std::string, long long> differences;
    for (const SummaryRow &row : summary->summary().rows) {
        if (!row.differs()) continue;
        EXPECT_EQ(row.kind, SummaryRow::Kind::Account);
        differences[row.account] = row.difference;
    }
    EXPECT_EQ(differences, planted);
    // Devolução Compras' account has the name the trial balance gives it, and
    // the bank, which no list reaches, is apart.
    const SummaryRow *purchaseReturns = line("1.1.3.06.0001");
    ASSERT_NE(purchaseReturns, nullptr);
    EXPECT_EQ(purchaseReturns->description, "Devoluções de Compras a Receber");
    EXPECT_EQ(cell(viewRowOf(purchaseReturns), "DESCRICAO"), QStringLiteral("Devoluções de Compras a Receber"));
    EXPECT_EQ(line("1.1.1.02.0001"), nullptr);
    EXPECT_TRUE(std::any_of(summary->summary().outside.begin(), summary->summary().outside.end(),
                            [](const SummaryRow &row) { return row.account == "1.1.1.02.0001"; }));
    // The list columns add up to the seven tabs' own footers to the cent; Devolução Compras
    // without the refunds whose titles Títulos a Receber holds.
    const char *const tabColumns[] = {"Valor Aberto", "Valor Aberto", "Saldo", "Valor Rateio", "Ressarcimento Aberto",
                                      "Saldo", "Saldo"};
    const auto listsAddUp = [&] {
        for (int k = 0; k < 7; ++k) {
            if (k != 4) {
                EXPECT_EQ(footer(("LISTA_" + std::to_string(k + 1)).c_str()), tabFooter(k, tabColumns[k]));
                continue;
            }
            const reconciliation::Summary &s = summary->summary();
            EXPECT_EQ(QString::fromStdString(reconciliation::formatCents(s.listTotals[4] + s.refundsOnTitleListsValue)),
                      tabFooter(k, tabColumns[k]));
        }
    };
    listsAddUp();

    // A period that starts later leaves out items the ledger holds: the aged tail of the
    // demo's history. From the history's first years on, the same faults again.
    window->EdtDataInicial->setText(base.addDays(-30).toString("dd/MM/yyyy"));
    window->B_Localiza->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    int differing = 0;
    for (const SummaryRow &row : summary->summary().rows) differing += row.differs();
    EXPECT_GT(differing, static_cast<int>(planted.size()));
    window->EdtDataInicial->setText(QStringLiteral("01/01/1990"));
    window->B_Localiza->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    std::map<std::string, long long> again;
    for (const SummaryRow &row : summary->summary().rows)
        if (row.differs()) again[row.account] = row.difference;
    EXPECT_EQ(again, planted);

    const char *folderText = std::getenv("CONFERENCIA_SCREENSHOT_DIR");
    if (!folderText) return;
    const QString folder = QString::fromUtf8(folderText);
    window->setWindowState(Qt::WindowNoState);
    window->resize(1280, 720);
    window->PageControl1->setCurrentIndex(7);
    QApplication::processEvents();
    window->grab().save(folder + "/resumo.png");
    summary->chkOcultarConferidas->click();
    QApplication::processEvents();
    window->grab().save(folder + "/resumo-diferencas.png");
    consultation::TrialBalanceDialog importDialog(window, QString::fromStdString(trialBalance), remembered.columns);
    importDialog.show();
    QApplication::processEvents();
    importDialog.grab().save(folder + "/importar-balancete.png");
    consultation::ListAccountsDialog accounts(window, summary->assignments(), summary->trialBalance()->accounts);
    accounts.show();
    QApplication::processEvents();
    accounts.grab().save(folder + "/contas-listas.png");
    accounts.hide();
    // Ten days leave out what the demo has open from before them: the warning, then the aging.
    window->EdtDataInicial->setText(base.addDays(-10).toString("dd/MM/yyyy"));
    window->B_Localiza->click();
    window->PageControl1->setCurrentIndex(7);
    summary->chkOcultarConferidas->setChecked(false);
    QApplication::processEvents();
    window->grab().save(folder + "/resumo-periodo-vencimentos.png");
    summary->tbVencimentos->setCurrentIndex(1);
    QApplication::processEvents();
    window->grab().save(folder + "/resumo-vencimentos-conta.png");
    summary->tbVencimentos->setCurrentIndex(2);
    QApplication::processEvents();
    window->grab().save(folder + "/resumo-fora-da-conferencia.png");
    window->EdtDataInicial->setText(QStringLiteral("01/01/1990"));
    window->B_Localiza->click();
    summary->openRowAt(0);
    QApplication::processEvents();
    window->grab().save(folder + "/aba-da-conta.png");
}

// With no remembered choice the dialog has to work out layout and columns from the header's words
// alone.
TEST(TrialBalanceDialog, PreviewsTheFileAndGuessesTheColumnsFromItsHeader) {
    struct Case {
        const char *name;
        std::string text;
        reconciliation::BalanceLayout layout;
        // Column numbers count from 1; 0 means that the layout found does not use that column.
        int account, description, balance, debit, credit, mark;
        int headerRow = 1;
    };
    const Case cases[] = {
        {"signed balance", "Conta;Descrição;Saldo\n1.1;Caixa;10,00\n", reconciliation::BalanceLayout::Signed, 1, 2, 3, 0, 0, 0},
        {"debit and credit", "Código;Nome da conta;Débito;Crédito\n1.1;Caixa;10,00;0\n",
         reconciliation::BalanceLayout::DebitCredit, 1, 2, 0, 3, 4, 0},
        {"balance with mark", "Descrição;Conta;Saldo Atual;D/C\nCaixa;1.1;10,00;D\n",
         reconciliation::BalanceLayout::WithMark, 2, 1, 3, 0, 0, 4},
        {"a title line above the header", "Balancete de Verificação\nConta;Descrição;Saldo\n1.1;Caixa;10,00\n",
         reconciliation::BalanceLayout::Signed, 1, 2, 3, 0, 0, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the file of the one before, so the dialogs must not depend on an
        // earlier content.
        const std::string file = writeFile("guess.csv", c.text);
        consultation::TrialBalanceDialog dialog(nullptr, QString::fromStdString(file), std::nullopt);
        // One account follows the header in each text, so the title line gives three rows and the
        // other cases two.
        EXPECT_EQ(dialog.grdPrevia->rowCount(), c.headerRow + 1);
        EXPECT_TRUE(dialog.lblAviso->text().isEmpty()) << dialog.lblAviso->text().toStdString();
        const reconciliation::ColumnChoice guessed = dialog.choice();
        EXPECT_EQ(guessed.headerRow, c.headerRow);
        EXPECT_EQ(guessed.layout, c.layout);
        EXPECT_EQ(guessed.accountColumn, c.account);
        EXPECT_EQ(guessed.descriptionColumn, c.description);
        EXPECT_EQ(guessed.balanceColumn, c.balance);
        EXPECT_EQ(guessed.debitColumn, c.debit);
        EXPECT_EQ(guessed.creditColumn, c.credit);
        EXPECT_EQ(guessed.markColumn, c.mark);
        // A complete guess is enough to import at once, without the user touching a field.
        EXPECT_TRUE(dialog.btnImportar->isEnabled()) << dialog.btnImportar->toolTip().toStdString();
    }
}

// The title setting counts the file's lines, blank ones included, as the
// import does; the preview leaves blank lines out.
TEST(TrialBalanceDialog, ABlankLineAboveTheHeaderDoesNotShiftItsTitles) {
    const std::string file = writeFile("blank.csv", "Balancete\n\nConta;Descrição;Saldo\n1.1;Caixa;10,00\n");
    consultation::TrialBalanceDialog dialog(nullptr, QString::fromStdString(file), std::nullopt);
    ASSERT_EQ(dialog.grdPrevia->rowCount(), 3);
    // The choice must hold the file's own line number, because the import counts the blank line as
    // well.
    EXPECT_EQ(dialog.choice().headerRow, 3);
    EXPECT_EQ(dialog.cbConta->currentText(), QStringLiteral("A — Conta"));
    const QColor text = dialog.palette().color(QPalette::Text);
    // Preview row 1, counted from 0, is the header; colouring by line number would have greyed the
    // account below it.
    EXPECT_NE(dialog.grdPrevia->item(1, 0)->foreground().color(), text) << "the header line is greyed";
    EXPECT_EQ(dialog.grdPrevia->item(2, 0)->foreground().color(), text) << "the first account is not";
}

TEST(TrialBalanceDialog, KeepsTheRememberedChoiceAndSaysWhyAFileCannotBeRead) {
    // A layout the header alone need not lead to: the file also has a balance column, while the
    // remembered choice takes debit and credit.
    reconciliation::ColumnChoice remembered;
    remembered.headerRow = 2;
    remembered.accountColumn = 2;
    remembered.layout = reconciliation::BalanceLayout::DebitCredit;
    remembered.balanceColumn = 0;
    remembered.debitColumn = 3;
    remembered.creditColumn = 4;
    const std::string file = writeFile("kept.csv", "Balancete\nX;Conta;Débito;Crédito;Saldo\n;1.1;1;0;1\n");
    consultation::TrialBalanceDialog dialog(nullptr, QString::fromStdString(file), remembered);
    EXPECT_EQ(dialog.choice(), remembered) << "a remembered choice wins over the guess";
    EXPECT_EQ(dialog.cbConta->currentText(), QStringLiteral("B — Conta"));

    // A file that does not exist leads to a message in the dialog that names it.
    dialog.loadPreview(QString::fromStdString(demoFixture().folder + "/nao-existe.csv"));
    EXPECT_TRUE(dialog.lblAviso->text().contains(QStringLiteral("nao-existe.csv"))) << dialog.lblAviso->text().toStdString();
    // The first entry of the box stands for no column, and without an account column nothing can
    // be imported.
    dialog.cbConta->setCurrentIndex(0);
    EXPECT_FALSE(dialog.btnImportar->isEnabled()) << "no account column";
}

// Between preview and import the file may change or go away. The import reads it again, so the
// error appears at the click and the user can try once more in the same dialog.
TEST(TrialBalanceDialog, ImportingAFileGoneSinceThePreviewKeepsTheDialogOpen) {
    const std::string file = writeFile("some.csv", "Conta;Descrição;Saldo\n1.1;Caixa;10,00\n");
    consultation::TrialBalanceDialog dialog(nullptr, QString::fromStdString(file), std::nullopt);
    dialog.show();
    // Kept for comparison, as a failed import must not reset the fields.
    const reconciliation::ColumnChoice guessed = dialog.choice();
    std::filesystem::remove(file);
    dialog.btnImportar->click();
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the result of a dialog that has not been closed, so this shows that it was
    // not accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.lblAviso->text().contains(QString::fromStdString(file))) << dialog.lblAviso->text().toStdString();
    EXPECT_EQ(dialog.choice(), guessed);
    if (const char *folder = std::getenv("CONFERENCIA_SCREENSHOT_DIR"))
        dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/importar-balancete-erro.png"));

    std::ofstream(file) << "Conta;Descrição;Saldo\n1.1;Caixa;10,00\n";
    // The same click succeeds once the file is back, without a new preview or choice.
    dialog.btnImportar->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The dialog keeps what it read, and the caller fetches it after the dialog is accepted.
    ASSERT_EQ(dialog.trialBalance().accounts.size(), 1u);
    EXPECT_EQ(dialog.trialBalance().accounts[0].account, "1.1");
}

// A remembered choice made for another file may name a column this file
// does not have: one warning naming it and listing the file's columns, the
// dialog stays open with the choice, and nothing is read until the user
// picks columns the file has.
TEST(TrialBalanceDialog, AColumnTheFileDoesNotHaveIsOneWarningAndTheDialogStaysOpen) {
    struct Case {
        const char *name;
        reconciliation::BalanceLayout layout;
        int balance, debit, credit;
        const char *missing;
    };
    const Case cases[] = {
        {"one column", reconciliation::BalanceLayout::Signed, 5, 0, 0, "não tem a coluna E (saldo);"},
        {"two columns", reconciliation::BalanceLayout::DebitCredit, 0, 4, 5,
         "não tem as colunas D (débito) e E (crédito);"},
    };
    // A header the guess cannot read ("Valor" names no balance), so the remembered choice stays.
    const std::string file = writeFile("tres-colunas.csv", "Conta;Descrição;Valor\n1.1;Caixa;10,00\n1.2;Banco;-5,00\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reconciliation::ColumnChoice remembered;
        remembered.accountColumn = 1;
        remembered.descriptionColumn = 2;
        remembered.layout = c.layout;
        remembered.balanceColumn = c.balance;
        remembered.debitColumn = c.debit;
        remembered.creditColumn = c.credit;
        consultation::TrialBalanceDialog dialog(nullptr, QString::fromStdString(file), remembered);
        dialog.show();
        ASSERT_TRUE(dialog.btnImportar->isEnabled()) << dialog.btnImportar->toolTip().toStdString();
        dialog.btnImportar->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        const QString warning = dialog.lblAviso->text();
        EXPECT_TRUE(dialog.lblAviso->isVisibleTo(&dialog));
        EXPECT_TRUE(warning.startsWith(QStringLiteral("O balancete ") + QString::fromStdString(file)))
            << warning.toStdString();
        EXPECT_TRUE(warning.contains(QString::fromUtf8(c.missing))) << warning.toStdString();
        EXPECT_TRUE(warning.contains(QStringLiteral("as colunas do arquivo são A \"Conta\", B \"Descrição\", C \"Valor\"")))
            << warning.toStdString();
        EXPECT_FALSE(warning.contains(QStringLiteral("vazio"))) << warning.toStdString();
        EXPECT_TRUE(dialog.trialBalance().accounts.empty()) << "nothing is imported";
        EXPECT_TRUE(dialog.trialBalance().problems.empty());
        EXPECT_EQ(dialog.choice(), remembered) << "the choice stays for the user to correct";
        if (const char *folder = std::getenv("CONFERENCIA_SCREENSHOT_DIR"))
            dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/importar-balancete-sem-coluna-%1.png").arg(c.balance));

        dialog.cbFormato->setCurrentIndex(static_cast<int>(reconciliation::BalanceLayout::Signed));
        dialog.cbSaldo->setCurrentIndex(dialog.cbSaldo->findData(3));
        dialog.btnImportar->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(dialog.trialBalance().accounts.size(), 2u);
        EXPECT_TRUE(dialog.trialBalance().problems.empty());
        EXPECT_EQ(dialog.trialBalance().accounts[1].account, "1.2");
    }
}

// The tests need their own main because widgets can exist only after a QApplication has been
// created.
int main(int argc, char **argv) {
    // Must be set before the QApplication, which picks its platform when created. A value already
    // in the environment wins, so the tests can also be watched on a real screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    ui::installQtTranslations();
    // Dates and amounts are expected in the Brazilian form, whatever the machine's own locale is.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::Application application;
    ::testing::InitGoogleTest(&argc, argv);
    // The application objects are locals of main, so they outlive every test and the suite's
    // clean-up.
    return RUN_ALL_TESTS();
}

namespace {

// The remembered columns serve a file whose header still names them; a file of another
// layout (header on line 4, balance in F) is read by its own header, and the dialog says so.
TEST(TrialBalanceDialog, TheRememberedColumnsServeWhileTheFileHeaderMatchesThem) {
    const auto remembered = reconciliation::parseColumnChoice("cabecalho=1;conta=A;descricao=B;saldo=C");
    const std::string same = writeFile("mesmo.csv", "Conta;Descrição;Saldo Anterior;Saldo Atual\n1.1;Caixa;1,00;2,00\n");
    consultation::TrialBalanceDialog kept(nullptr, QString::fromStdString(same), remembered);
    EXPECT_EQ(reconciliation::columnChoiceText(kept.choice()), "cabecalho=1;conta=A;descricao=B;saldo=C");
    EXPECT_TRUE(kept.lblAviso->text().isEmpty()) << kept.lblAviso->text().toStdString();

    const std::string other = writeFile("outro.csv", "Empresa X\nBalancete\n\nClassificação;Nome;Saldo Anterior;Débito;"
                                                     "Crédito;Saldo Atual\n1.1;Caixa;0,00;0,00;0,00;5,00\n");
    consultation::TrialBalanceDialog guessed(nullptr, QString::fromStdString(other), remembered);
    EXPECT_EQ(reconciliation::columnChoiceText(guessed.choice()), "cabecalho=4;conta=A;descricao=B;saldo=F");
    EXPECT_EQ(guessed.lblAviso->text().toStdString(),
              "O cabeçalho deste arquivo não corresponde às colunas guardadas (cabecalho=1;conta=A;descricao=B;saldo=C): "
              "valem as que ele indica, cabecalho=4;conta=A;descricao=B;saldo=F. Confira antes de importar.");
    if (const char *folder = std::getenv("CONFERENCIA_SCREENSHOT_DIR")) {
        guessed.show();
        QApplication::processEvents();
        guessed.grab().save(QString::fromUtf8(folder) + QStringLiteral("/importar-balancete-outro-leiaute.png"));
    }
    guessed.accept();
    EXPECT_EQ(guessed.result(), QDialog::Accepted) << guessed.lblAviso->text().toStdString();
    ASSERT_EQ(guessed.trialBalance().accounts.size(), 1u);
    EXPECT_EQ(guessed.trialBalance().accounts[0].debitBalance, 500);
}

}  // namespace
