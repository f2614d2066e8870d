// The consultation window on the offscreen platform with scripted dialogs:
// defaults at show, the period and date checks, Ctrl+L, the progress panel,
// the failure semantics of the search run and the export buttons.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "consultation/U_ConsultaFinanceiroContabil.h"
#include "consultation/date_editor.h"
#include "consultation/lookup_combo.h"
#include "consultation_fixture.h"
#include "data/grid_export/export_progress.h"
#include "data/grid_export/grid_export.h"
#include "demo_fixture.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"

using namespace conferencia;
using namespace conferencia::testing;
using consultation::TF_ConsultaFinanceiroContabil;

namespace {

std::string runPython(const std::string &script, const std::string &file) {
    const std::string scriptFile = demoFixture().folder + "/window-check.py";
    std::ofstream(scriptFile) << script;
    const std::string outFile = demoFixture().folder + "/window-check.out";
    const int status =
        std::system(("/usr/bin/python3 " + scriptFile + " '" + file + "' >" + outFile + " 2>&1").c_str());
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(status, 0) << text.str();
    return text.str();
}

class ConsultationWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { path_ = new std::string(fixtureDatabase("window.db")); }
    static void TearDownTestSuite() { delete path_; }

    void SetUp() override { open(*path_); }
    void TearDown() override {
        delete window;
        session_.reset();
    }

    void open(const std::string &database) {
        session_ = std::make_unique<FixtureSession>(database);
        auto scripted = std::make_unique<ui::ScriptedDialogService>();
        dialogs = scripted.get();
        ui::Application::instance()->setDialogService(std::move(scripted));
        errors.clear();
        ui::Application::instance()->setExceptionHandler(
            [this](QObject *, std::exception_ptr e) { errors.push_back(ui::exceptionMessage(e)); });
        window = ui::Form::create<TF_ConsultaFinanceiroContabil>();
        window->show();
        QApplication::processEvents();
    }

    void setPeriod(const QString &from, const QString &to, const QString &base) {
        window->EdtDataInicial->setText(from);
        window->EdtDataFinal->setText(to);
        window->EdtDataBase->setText(base);
    }
    void searchFixturePeriod() {
        setPeriod("01/03/2001", "31/03/2001", "20/03/2001");
        window->B_Localiza->click();
    }
    int shownRows(int k) { return window->tab(k).grid->visibleRowCount(); }

    static std::string *path_;
    std::unique_ptr<FixtureSession> session_;
    ui::ScriptedDialogService *dialogs = nullptr;
    TF_ConsultaFinanceiroContabil *window = nullptr;
    QStringList errors;
};

std::string *ConsultationWindow::path_ = nullptr;

}  // namespace

TEST_F(ConsultationWindow, ShowSetsTheDefaults) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Consulta Conferência Financeira"));
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->PageControl1->currentIndex(), 0);
    EXPECT_EQ(window->EdtDataInicial->date(), today.addDays(-30));
    EXPECT_EQ(window->EdtDataFinal->date(), today);
    EXPECT_EQ(window->EdtDataBase->date(), today);
    EXPECT_EQ(window->DBLookupComboBox1->keyValue().toDouble(), kFixtureCompany);
    EXPECT_EQ(window->DBLookupComboBox1->currentText(), QStringLiteral("( 77) Fixture Setenta e Sete"));
    for (int k = 0; k < consultation::kTabCount; ++k) {
        EXPECT_FALSE(window->tab(k).query->active());
        EXPECT_EQ(shownRows(k), 0);
    }
    EXPECT_FALSE(window->b_detalhe->isVisible());
    EXPECT_FALSE(window->b_imprime->isVisible());
    EXPECT_FALSE(window->pnlmensagem->isVisible());
    const QStringList captions = {"Títulos a Receber (Faturamento)", "Títulos a Receber (Diversos)", "Devolução  Vendas",
                                  "Títulos a Pagar (Geral)", "Devolução Compras", "Adiantamento Clientes",
                                  "Créditos Indefinidos"};
    for (int k = 0; k < captions.size(); ++k) EXPECT_EQ(window->PageControl1->tabText(k), captions[k]);
}

TEST_F(ConsultationWindow, DateChecksStopTheRunBeforeAnyQuery) {
    struct Case {
        const char *name;
        QString from, to, base;
        QString message;  // empty: the run goes ahead
    };
    const Case cases[] = {
        {"final date the day before", "02/03/2001", "01/03/2001", "20/03/2001",
         "Data Inicial não pode ser posterior a Data Final !"},
        {"empty initial date", "", "31/03/2001", "20/03/2001", "Informe a Data Inicial."},
        {"impossible final date", "01/03/2001", "31/02/2001", "20/03/2001",
         "Data Final inválida: \"31/02/2001\". Informe a data no formato dd/mm/aaaa."},
        {"empty base date", "01/03/2001", "31/03/2001", "", "Informe a Data Base."},
        {"equal dates pass", "01/03/2001", "01/03/2001", "20/03/2001", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->messages.clear();
        for (int k = 0; k < consultation::kTabCount; ++k) window->tab(k).query->close();
        setPeriod(c.from, c.to, c.base);
        window->B_Localiza->click();
        EXPECT_FALSE(window->pnlmensagem->isVisible());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs->messages.empty());
            EXPECT_TRUE(window->tab(6).query->active());
            continue;
        }
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].text, c.message);
        EXPECT_EQ(dialogs->messages[0].kind, ui::MessageKind::Warning);
        for (int k = 0; k < consultation::kTabCount; ++k) EXPECT_FALSE(window->tab(k).query->active());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(ConsultationWindow, CtrlLRunsTheSearchFromAnyFieldAndCtrlNDoesNothing) {
    setPeriod("01/03/2001", "31/03/2001", "20/03/2001");
    window->activateWindow();
    window->EdtDataBase->setFocus();
    QTest::keyClick(window->EdtDataBase, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(window->tab(0).query->active());
    QTest::keyClick(window->EdtDataBase, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(window->tab(0).query->active());
    EXPECT_EQ(shownRows(0), 2) << "titles 7101 and 7103";
    EXPECT_EQ(shownRows(3), 4) << "two lines of 7401, 7402 and 7403";
    EXPECT_EQ(window->tab(3).grid->footerText(11), QStringLiteral("50,00"));
    EXPECT_EQ(window->tab(3).grid->footerText(10), QString()) << "Valor Documento is not summed";
    EXPECT_EQ(window->PageControl1->currentIndex(), 0) << "the run keeps the active tab";
    for (int k = 0; k < consultation::kTabCount; ++k) {
        QAbstractItemModelTester tester(window->tab(k).grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
}

TEST_F(ConsultationWindow, ProgressPanelNamesEachTabWhileItsQueryRuns) {
    QStringList seen;
    for (int k = 0; k < consultation::kTabCount; ++k) {
        auto &query = *window->tab(k).query;
        auto previous = query.afterOpen;
        query.afterOpen = [this, previous, &seen](db::Query &q) {
            seen << (window->pnlmensagem->isVisible() ? window->pnlmensagem->text() : QStringLiteral("hidden"));
            previous(q);
        };
    }
    searchFixturePeriod();
    ASSERT_EQ(seen.size(), consultation::kTabCount);
    EXPECT_EQ(seen[2], QStringLiteral("... Aguarde carregando Devolução  Vendas"));
    EXPECT_EQ(seen[6], QStringLiteral("... Aguarde carregando Créditos Indefinidos"));
    EXPECT_FALSE(window->pnlmensagem->isVisible());
}

TEST_F(ConsultationWindow, FailingFourthQueryRefreshesEarlierTabsEmptiesItAndKeepsLaterOnes) {
    delete window;
    window = nullptr;
    session_.reset();
    const std::string database = fixtureDatabase("window-failure.db");
    open(database);
    searchFixturePeriod();
    ASSERT_TRUE(errors.isEmpty());
    const int before7 = shownRows(6);

    {
        // A new receivable for tab 1 and a new credit for tab 7, then tab 4's table goes away.
        insertRow("norva_fin.titulo_receber", {{"sequencial_titulo_receber", 7110.0}, {"codigo_empresa", 77.0},
                                               {"origem", "F"}, {"id_especie_cobranca", 901.0},
                                               {"codigo_cliente", 9001.0}, {"data_emissao", Day{2001, 3, 6}},
                                               {"valor", 10.0}});
        insertRow("norva_fin.movimento_bancario", {{"sequencial_movimento_bancario", 77110.0},
                                                   {"sequencial_conta_corrente", 9677.0}, {"data", Day{2001, 3, 6}}});
        insertRow("norva_fin.credito_indefinido", {{"id_credito_indefinido", 77110.0},
                                                   {"sequencial_movimento_bancario", 77110.0}, {"tipo", "I"},
                                                   {"valor", 5.0}});
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE NORVA_FIN__CUSTO_TITULO_PAGAR RENAME TO GONE", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    window->B_Localiza->click();

    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(shownRows(0), 3) << "tab 1 shows the new title";
    EXPECT_TRUE(window->tab(2).query->active());
    EXPECT_FALSE(window->tab(3).query->active());
    EXPECT_EQ(shownRows(3), 0);
    EXPECT_EQ(shownRows(6), before7) << "tab 7 keeps the previous run's rows";
    EXPECT_FALSE(window->pnlmensagem->isVisible());

    // The failed tab's export button does nothing.
    window->tab(3).exportButton->click();
    EXPECT_TRUE(dialogs->saveRequests.empty());
}

TEST_F(ConsultationWindow, ExportButtonsDoNothingWithoutRows) {
    window->tab(0).exportButton->click();  // before any search
    setPeriod("01/01/1990", "02/01/1990", "02/01/1990");
    window->B_Localiza->click();
    ASSERT_TRUE(window->tab(0).query->active());
    window->tab(0).exportButton->click();  // no rows
    EXPECT_TRUE(dialogs->saveRequests.empty());
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ConsultationWindow, ExportWritesTheViewInItsOrderWithTypedCellsAndFooter) {
    searchFixturePeriod();
    auto &t = window->tab(3);
    t.grid->sortBy(11, Qt::DescendingOrder);  // Valor Rateio, highest first
    const std::string folder = demoFixture().folder;
    const std::string file = folder + "/pagar.xlsx";
    std::filesystem::remove(file);
    dialogs->saveAnswers.push_back(QString::fromStdString(folder + "/pagar.XlSx"));
    t.exportButton->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    ASSERT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(dialogs->saveRequests[0].title, QStringLiteral("Exportar dados do grid"));
    EXPECT_EQ(dialogs->saveRequests[0].filters,
              (QStringList{QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")}));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{QStringLiteral("Exportação do grid concluída.")});

    const std::string text = runPython(R"(import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = list(ws.iter_rows(values_only=True))
print(ws.title)
print(' ; '.join(str(v) for v in rows[0]))
print('rateio', [r[11] for r in rows[1:]])
print('format', ws.cell(row=2, column=12).number_format, type(ws.cell(row=2, column=9).value).__name__)
)",
                                       file);
    EXPECT_NE(text.find("Títulos a Pagar (Geral)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Origem ; Grupo ; Descrição ; Conta Contábil ; Chave ; Título ; Fornecedor ; Razão Social ; "
                        "Emissão ; Vencimento ; Valor Documento ; Valor Rateio ; Criação ; Usuário"),
              std::string::npos)
        << text;
    // Sorted descending, nulls last; the footer row sums the shown lines.
    EXPECT_NE(text.find("rateio [30, 20, None, None, 50]"), std::string::npos) << text;
    EXPECT_NE(text.find("format #,##0.00 datetime"), std::string::npos) << text;
}

TEST_F(ConsultationWindow, ExportChoosesTheFormatByExtensionInAnyCaseAndRefusesOthers) {
    searchFixturePeriod();
    const std::string folder = demoFixture().folder;
    std::filesystem::create_directories(folder + "/rel.anual");
    struct Case {
        const char *name;
        std::string typed;
        std::string written;  // empty: nothing written, error shown
    };
    const Case cases[] = {
        {"xlsx upper case", "/dados1.XLSX", "/dados1.xlsx"},
        {"xls upper case", "/dados2.XLS", "/dados2.xls"},
        {"csv", "/dados3.csv", ""},
        {"xlsm", "/dados4.xlsm", ""},
        {"no extension in a dotted folder", "/rel.anual/dados", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        dialogs->messages.clear();
        dialogs->saveAnswers.push_back(QString::fromStdString(folder + c.typed));
        window->tab(6).exportButton->click();
        if (c.written.empty()) {
            EXPECT_EQ(errors, QStringList{QStringLiteral("Extensão de arquivo não suportada!")});
            EXPECT_TRUE(dialogs->messages.empty());
            EXPECT_FALSE(std::filesystem::exists(folder + c.typed));
        } else {
            EXPECT_TRUE(errors.isEmpty());
            EXPECT_TRUE(std::filesystem::exists(folder + c.written));
        }
    }
    const std::string text = runPython(R"(import sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(s.name, s.nrows, s.cell_type(1, 0), s.cell_type(1, 2), s.cell_type(1, 6))
)",
                                       folder + "/dados2.xls");
    EXPECT_NE(text.find("Créditos Indefinidos 9 2 3 2"), std::string::npos) << text;  // 7 credits + header + footer
}

TEST_F(ConsultationWindow, ExportAsksBeforeReplacingAnExistingFile) {
    searchFixturePeriod();
    const std::string file = demoFixture().folder + "/existente.xlsx";
    std::ofstream(file) << "antigo";
    const QString name = QString::fromStdString(file);

    dialogs->saveAnswers.push_back(name);
    dialogs->messageAnswers.push_back(ui::MessageAnswer::No);
    window->tab(0).exportButton->click();
    EXPECT_EQ(dialogs->messageTexts(), QStringList{QStringLiteral("Arquivo já existe. Deseja substituí-lo?")});
    EXPECT_EQ(std::filesystem::file_size(file), 6u);

    dialogs->messages.clear();
    dialogs->saveAnswers.push_back(name);
    dialogs->messageAnswers.push_back(ui::MessageAnswer::Yes);
    window->tab(0).exportButton->click();
    EXPECT_EQ(dialogs->messageTexts(), (QStringList{QStringLiteral("Arquivo já existe. Deseja substituí-lo?"),
                                                    QStringLiteral("Exportação do grid concluída.")}));
    EXPECT_GT(std::filesystem::file_size(file), 6u);

    dialogs->messages.clear();
    dialogs->saveAnswers.push_back(std::nullopt);  // cancelled
    window->tab(0).exportButton->click();
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST(ExportProgress, ShowsRowsAndTheBusyCursorOnlyAfterTheDelay) {
    ui::ScriptedDialogService dialogs;
    {
        data::ExportProgress quick(dialogs, "Exportar dados do grid", 60'000);
        EXPECT_TRUE(quick(4096, 100000));
        EXPECT_FALSE(quick.shown());
        EXPECT_FALSE(dialogs.busyCursorShown());
    }
    {
        data::ExportProgress slow(dialogs, "Exportar dados do grid", 0);
        EXPECT_TRUE(slow(4096, 100000));
        EXPECT_TRUE(slow.shown());
        EXPECT_TRUE(dialogs.busyCursorShown());
        EXPECT_TRUE(slow.lastText().startsWith(QStringLiteral("4.096 de 100.000")));
    }
    EXPECT_FALSE(dialogs.busyCursorShown()) << "the cursor comes back when the export ends";
}

TEST(GridExportExtension, TakenAfterTheLastFolderSeparatorInUpperCase) {
    struct Case {
        const char *name;
        QString expected;
    } cases[] = {
        {"/tmp/dados.XlSx", ".XLSX"}, {"/tmp/dados.xls", ".XLS"}, {"/tmp/rel.anual/dados", ""},
        {"C:\\rel.anual\\dados", ""}, {"/tmp/dados.tar.xls", ".XLS"},
    };
    for (const Case &c : cases) EXPECT_EQ(data::upperExtension(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST_F(ConsultationWindow, ScreenshotOnTheDemoData) {
    const char *folder = std::getenv("CONFERENCIA_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set CONFERENCIA_SCREENSHOT_DIR to save a picture of the window";
    delete window;
    window = nullptr;
    session_.reset();
    open(demoFixture().databasePath);
    window->DBLookupComboBox1->setKeyValue(1.0);
    window->B_Localiza->click();
    window->resize(1280, 720);
    QApplication::processEvents();
    window->grab().save(QString::fromUtf8(folder) + "/consulta.png");
    window->PageControl1->setCurrentIndex(3);
    QApplication::processEvents();
    window->grab().save(QString::fromUtf8(folder) + "/consulta-pagar.png");
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    // Brazilian regional settings: money shows as 1.234,50.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::Application application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
