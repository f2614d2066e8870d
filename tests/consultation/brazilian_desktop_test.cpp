// The consultation as it runs on a Brazilian desktop: a Qt process under
// pt_BR.UTF-8 (Qt's application object takes the locale from the
// environment, so the C library reads and writes "1234,56") loads the
// server extension, runs the seven statements in the window and must show
// and export exactly what `conferencia exportar` writes in the C locale.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QCheckBox>
#include <QLocale>
#include <QTabWidget>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "consultation/U_ConsultaFinanceiroContabil.h"
#include "consultation/account_summary_tab.h"
#include "consultation/date_editor.h"
#include "reconciliation/account_assignments.h"
#include "reconciliation/money.h"
#include "demo_faults.h"
#include "demo_fixture.h"
#include "platform/grid/result_grid.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_translations.h"
#include "reconciliation/summary_table.h"
#include "window_test_base.h"

using namespace conferencia;
using namespace conferencia::testing;

namespace {

std::string readAll(const std::string &path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Runs a command through the shell; its standard error and output go to
// `log`. Returns the exit status.
int shell(const std::string &command, const std::string &log) {
    return std::system((command + " >'" + log + "' 2>&1").c_str());
}

std::string iso(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }
QString brazilian(const QDate &day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

// Compares each of the window's exported grids with the sheet of the same
// tab in exportar's workbook, cell by cell, and prints exportar's footers.
constexpr const char *kCompareScript = R"(import sys, openpyxl
batch = openpyxl.load_workbook(sys.argv[1])
for k in range(7):
    ours = list(openpyxl.load_workbook(sys.argv[2 + k]).worksheets[0].iter_rows(values_only=True))
    theirs = list(batch.worksheets[k].iter_rows(values_only=True))
    if len(ours) != len(theirs):
        print('DIFERE tab', k, 'linhas', len(ours), len(theirs))
    for r, (a, b) in enumerate(zip(ours, theirs)):
        if a != b:
            print('DIFERE tab', k, 'linha', r + 1, repr(a), repr(b))
            break
    print('linhas', k, len(theirs) - 2)
    for c, v in enumerate(theirs[-1]):
        if isinstance(v, (int, float)):
            print('rodape', k, c, '%.2f' % v)
)";

class BrazilianDesktop : public WindowTestBase {
protected:
    static void SetUpTestSuite() {
        database_ = new std::string(demoFixture().folder + "/desktop.db");
        const std::string log = demoFixture().folder + "/desktop-demo.log";
        ASSERT_EQ(shell("LC_ALL=C " + std::string(CONFERENCIA_CLI) + " demo-db --force --scale 1000 --out '" +
                            *database_ + "'",
                        log),
                  0)
            << readAll(log);
    }
    static void TearDownTestSuite() { delete database_; }

    // exportar in the C locale over the same period; `extra` adds options.
    // With a trial balance that differs it exits with 3.
    std::string exportar(const std::string &name, const std::string &extra = {}, int status = 0) {
        const std::string target = demoFixture().folder + "/" + name;
        const std::string log = target + ".log";
        const std::string command = "env -u LANG LC_ALL=C " + std::string(CONFERENCIA_CLI) + " exportar --database '" +
                                    *database_ + "' --empresa 1 --de " + iso(from_) + " --ate " + iso(to_) +
                                    " --base " + iso(to_) + " --saida '" + target + "' " + extra;
        EXPECT_EQ(shell(command, log), status << 8) << readAll(log);
        return target;
    }

    // The window on the demo, a year up to today, searched.
    void search() {
        openWindow(*database_, 1);
        window->EdtDataInicial->setText(brazilian(from_));
        window->EdtDataFinal->setText(brazilian(to_));
        window->EdtDataBase->setText(brazilian(to_));
        window->B_Localiza->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    }

    static std::string *database_;
    QDate to_ = QDate::currentDate();
    QDate from_ = QDate::currentDate().addDays(-365);
};

std::string *BrazilianDesktop::database_ = nullptr;

TEST(BrazilianDesktopLocale, TheProcessRunsUnderPtBr) {
    // Without the locale the tests below would prove nothing.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "pt_BR.UTF-8")
        << "gere o locale pt_BR.UTF-8 (scripts/install-deps.sh)";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);  // locale-dependent on purpose
    EXPECT_STREQ(text, "2,5");
}

TEST_F(BrazilianDesktop, TheWindowShowsAndExportsWhatExportarWrites) {
    search();
    std::vector<std::string> exported;
    for (int k = 0; k < 7; ++k) {
        const std::string file = demoFixture().folder + "/janela-" + std::to_string(k) + ".xlsx";
        std::filesystem::remove(file);
        dialogs->saveAnswers.push_back(QString::fromStdString(file));
        window->tab(k).exportButton->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
        exported.push_back(file);
    }
    const std::string batch = exportar("exportar.xlsx");

    const std::string script = demoFixture().folder + "/compare.py";
    std::ofstream(script) << kCompareScript;
    std::string command = "/usr/bin/python3 '" + script + "' '" + batch + "'";
    for (const auto &file : exported) command += " '" + file + "'";
    const std::string log = demoFixture().folder + "/compare.out";
    ASSERT_EQ(shell(command, log), 0) << readAll(log);
    const std::string compared = readAll(log);
    EXPECT_EQ(compared.find("DIFERE"), std::string::npos) << compared;

    // Every footer the window shows is exportar's sum in the regional format.
    std::istringstream lines(compared);
    std::string word;
    int footers = 0;
    long long rows = 0;
    while (lines >> word) {
        if (word == "linhas") {
            int tab = 0;
            long long count = 0;
            lines >> tab >> count;
            rows += count;
            EXPECT_EQ(window->tab(tab).grid->visibleRowCount(), count) << "tab " << tab;
        } else if (word == "rodape") {
            int tab = 0, column = 0;
            std::string sum;
            lines >> tab >> column >> sum;
            const QString expected = QLocale().toString(QString::fromStdString(sum).toDouble(), 'f', 2);
            EXPECT_EQ(window->tab(tab).grid->footerText(column).toStdString(), expected.toStdString()) << "tab " << tab << ", column " << column;
            ++footers;
        }
    }
    EXPECT_GT(rows, 200) << "a year of the demo has rows in every kind of list";
    EXPECT_GE(footers, 7);
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50")) << "the window follows pt_BR";

    // For looking at (under Xvfb: QT_QPA_PLATFORM=xcb): the payables' footers.
    if (const char *folder = std::getenv("CONFERENCIA_SCREENSHOT_DIR")) {
        window->resize(1600, 900);
        window->PageControl1->setCurrentIndex(3);
        QApplication::processEvents();
        window->grab().save(QString::fromUtf8(folder) + "/pt_BR-pagar.png");
    }
}

// At the last month-end, over a period from before the demo's history: the
// faults the demo's manifest lists, in the window and in exportar's sheet.
TEST_F(BrazilianDesktop, TheSummaryShowsTheDifferencesExportarFinds) {
    const auto balancetes = demoTrialBalances(*database_);
    ASSERT_EQ(balancetes.size(), 12u);
    const std::string trialBalance = balancetes.back().second;
    to_ = QDate::fromString(QString::fromStdString(balancetes.back().first), Qt::ISODate);
    from_ = QDate(2000, 1, 1);
    search();
    auto *summary = window->tbResumoConta;
    ASSERT_TRUE(summary->filled());
    const auto remembered =
        reconciliation::loadReconciliationSettings(*data::Settings::read(data::Settings::defaultPath()), 1);
    ASSERT_TRUE(remembered.columns);
    summary->importTrialBalance(QString::fromStdString(trialBalance), *remembered.columns);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    std::map<std::string, std::string> shown;
    for (const auto &row : summary->summary().rows)
        if (row.differs()) shown[row.account] = reconciliation::formatCents(row.difference);

    const std::string batch = exportar("resumo.xlsx", "--balancete '" + trialBalance + "'", 3);
    const std::string script = demoFixture().folder + "/summary.py";
    // The summary sheet: each line whose difference is not zero, as cents.
    std::ofstream(script) << R"(import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['Resumo por Conta']
rows = list(ws.iter_rows(values_only=True))
head = [str(h) for h in rows[0]]
conta, dif = head.index('Conta Contábil'), head.index('Diferença')
for r in rows[1:-1]:
    if r[conta] and r[dif] not in (None, 0):
        print(r[conta], round(r[dif] * 100))
)";
    const std::string log = demoFixture().folder + "/summary.out";
    ASSERT_EQ(shell("/usr/bin/python3 '" + script + "' '" + batch + "'", log), 0) << readAll(log);
    std::map<std::string, std::string> written;
    std::istringstream lines(readAll(log));
    std::string account;
    long long cents = 0;
    while (lines >> account >> cents) written[account] = reconciliation::formatCents(cents);
    EXPECT_FALSE(written.empty()) << readAll(log);
    EXPECT_EQ(shown, written);
    std::map<std::string, std::string> planted;
    for (const auto &[account, cents] :
         differencesAt(readDemoFaults(demoFixture().folder + "/desktop.falhas.csv"), balancetes.back().first))
        planted[account] = reconciliation::formatCents(cents);
    EXPECT_EQ(shown, planted);

    if (const char *folder = std::getenv("CONFERENCIA_SCREENSHOT_DIR")) {
        window->resize(1600, 900);
        summary->chkOcultarConferidas->click();
        window->PageControl1->setCurrentIndex(7);
        QApplication::processEvents();
        window->grab().save(QString::fromUtf8(folder) + "/pt_BR-resumo.png");
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop's regional settings, whatever the test run's.
    qputenv("LC_ALL", "pt_BR.UTF-8");
    QApplication qt(argc, argv);
    ui::installQtTranslations();
    ui::Application application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
