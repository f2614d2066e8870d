// The consultation window on the offscreen platform with scripted dialogs:
// defaults at show, the period and date checks, Ctrl+L, the progress panel,
// the failure semantics of the search run and the export buttons.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QProcess>
#include <QPushButton>
#include <QMenu>
#include <QTimer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "consultation/U_ConsultaFinanceiroContabil.h"
#include "data/user_settings.h"
#include "consultation/date_editor.h"
#include "consultation/tab_status_line.h"
#include "consultation/lookup_combo.h"
#include "consultation_fixture.h"
#include "data/user_settings.h"
#include "data/grid_export/export_progress.h"
#include "data/grid_export/grid_export.h"
#include "demo_fixture.h"
#include "server/demo_database.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/xls_writer.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "platform/grid/result_model.h"
#include "platform/ui/application.h"
#include "platform/ui/control_texts.h"
#include "platform/ui/qt_translations.h"
#include "platform/grid/filter_dialog.h"
#include "data/control_text_translation.h"
#include "platform/ui/scripted_dialog_service.h"
#include "window_test_base.h"

using namespace conferencia;
using namespace conferencia::testing;
using consultation::TF_ConsultaFinanceiroContabil;

namespace {

// Runs a Python script on an exported file, so the workbook is read by a library other than the
// one that wrote it. Script and output have fixed names in the demo folder and are overwritten by
// each call.
std::string runPython(const std::string &script, const std::string &file) {
    const std::string scriptFile = demoFixture().folder + "/window-check.py";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python starts.
    std::ofstream(scriptFile) << script;
    const std::string outFile = demoFixture().folder + "/window-check.out";
    const int status =
        std::system(("/usr/bin/python3 " + scriptFile + " '" + file + "' >" + outFile + " 2>&1").c_str());
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    // Errors from Python were redirected into the same file, so a failing script shows its
    // traceback here. The check does not stop the test, and the text is still returned.
    EXPECT_EQ(status, 0) << text.str();
    return text.str();
}

class ConsultationWindow : public WindowTestBase {
protected:
    // The fixture database is built once and shared by all tests of this suite. A test that
    // changes rows or tables must make its own copy, as the failing fourth query test does, or
    // later tests would see its changes.
    static void SetUpTestSuite() { path_ = new std::string(fixtureDatabase("window.db")); }
    static void TearDownTestSuite() { delete path_; }

    void SetUp() override { open(*path_); }
    void open(const std::string &database) { openWindow(database); }

    // Types the dates as text, which lets a test enter an empty field or a date that does not
    // exist, such as 31/02/2001.
    void setPeriod(const QString &from, const QString &to, const QString &base) {
        window->EdtDataInicial->setText(from);
        window->EdtDataFinal->setText(to);
        window->EdtDataBase->setText(base);
    }
    void searchFixturePeriod() {
        setPeriod("01/03/2001", "31/03/2001", "20/03/2001");
        window->B_Localiza->click();
    }
    // Tabs are counted from 0 in the code but from 1 in several messages and comments: "tab 4"
    // there is index 3 here.
    int shownRows(int k) { return window->tab(k).grid->visibleRowCount(); }

    // The window on `database` at `size`, company 1, the year up to today.
    void openForPictures(const std::string &database, QSize size) {
        open(database);
        QApplication::processEvents();
        window->setWindowState(Qt::WindowNoState);
        window->resize(size);
        window->move(0, 0);
        window->DBLookupComboBox1->setKeyValue(1.0);
        const QDate today = QDate::currentDate();
        setPeriod(today.addDays(-365).toString("dd/MM/yyyy"), today.toString("dd/MM/yyyy"), today.toString("dd/MM/yyyy"));
    }
    // Under Xvfb from the screen, so the picture shows what was painted.
    void shoot(const QString &file, QSize size) {
        QApplication::processEvents();
        const QPixmap picture = QGuiApplication::platformName() == QLatin1String("offscreen")
                                    ? window->grab()
                                    : window->screen()->grabWindow(0, 0, 0, size.width(), size.height());
        picture.save(file);
    }

    static std::string *path_;
};

std::string *ConsultationWindow::path_ = nullptr;

}  // namespace

TEST_F(ConsultationWindow, ShowSetsTheDefaults) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Consulta Conferência Financeira"));
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    // The window is maximised at this point, so its own size has to be read from the normal
    // geometry and not from size().
    EXPECT_EQ(window->normalGeometry().size(), QSize(788, 451)) << "its own size when not maximised";
    for (QAction *separator : {window->N1, window->N2}) {
        EXPECT_TRUE(separator->isSeparator());
        EXPECT_TRUE(separator->text().isEmpty()) << "no \"-\" drawn beside the line";
    }
    EXPECT_EQ(window->PageControl1->currentIndex(), 0);
    EXPECT_EQ(window->EdtDataInicial->date(), today.addDays(-30));
    EXPECT_EQ(window->EdtDataFinal->date(), today);
    EXPECT_EQ(window->EdtDataBase->date(), today);
    // The company comes from the DEFAULT COMPANY parameter that the session sets. The list text
    // pads the two-digit code with a blank after the bracket.
    EXPECT_EQ(window->DBLookupComboBox1->keyValue().toDouble(), kFixtureCompany);
    EXPECT_EQ(window->DBLookupComboBox1->currentText(), QStringLiteral("( 77) Fixture Setenta e Sete"));
    for (int k = 0; k < consultation::kTabCount; ++k) {
        EXPECT_FALSE(window->tab(k).query->active());
        EXPECT_EQ(shownRows(k), 0);
        for (int c = 0; c < static_cast<int>(window->tab(k).grid->columns().size()); ++c)
            EXPECT_EQ(window->tab(k).grid->footerText(c), QString()) << "no total before any search: tab " << k;
    }
    EXPECT_FALSE(window->b_detalhe->isVisible());
    EXPECT_FALSE(window->b_imprime->isVisible());
    EXPECT_FALSE(window->pnlmensagem->isVisible());
    // The two blanks in the sales returns caption are part of the expected text. The progress
    // message repeats them as well.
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
         "Data Final inválida: a data 31/02/2001 não existe."},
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
    // Ctrl+N is pressed while no query is open, so a search started by it would show at once in
    // tab 0.
    QTest::keyClick(window->EdtDataBase, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(window->tab(0).query->active());
    QTest::keyClick(window->EdtDataBase, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(window->tab(0).query->active());
    // 7101 is open, and 7103 was settled on 21/03, a day after the base date. 7102 was settled on
    // the base date itself and already counts as closed.
    EXPECT_EQ(shownRows(0), 2) << "titles 7101 and 7103";
    EXPECT_EQ(shownRows(3), 4) << "two lines of 7401, 7402 and 7403";
    // Title 7401 has 100 - 50 = 50 left, split 60/40 into 30 and 20. The rows of 7402 and 7403
    // have no share and add nothing.
    EXPECT_EQ(window->tab(3).grid->footerText(11), QStringLiteral("50,00"));
    // The document value of 7401 stands on both of its lines, so a sum of this column would count
    // its 100 twice.
    EXPECT_EQ(window->tab(3).grid->footerText(10), QString()) << "Valor Documento is not summed";
    EXPECT_EQ(window->PageControl1->currentIndex(), 0) << "the run keeps the active tab";
    for (int k = 0; k < consultation::kTabCount; ++k) {
        // The tester checks the model's consistency as soon as it is constructed. In Fatal mode a
        // broken rule ends the program instead of being recorded as a test failure.
        QAbstractItemModelTester tester(window->tab(k).grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
}

// The money columns of every tab as the screen's layout lists them: which
// captions show ",0.00" and which have a footer total. Written out here on
// purpose, not read from the window's own tables, so that a column dropped
// from those tables is caught.
struct MoneyLayout {
    QStringList money;   // captions whose cells show ",0.00"
    QStringList summed;  // captions with a footer total
    QStringList hiddenMoneyFields;  // fields formatted although no column shows them
};

// One entry per tab, in tab order. The captions must follow the order of the columns, because the
// test compares whole lists; " Estornado" keeps its leading blank for the same reason.
const MoneyLayout kMoneyLayout[consultation::kTabCount] = {
    {{"Valor", "Valor Aberto"}, {"Valor", "Valor Aberto"}, {}},
    {{"Valor", "Valor Aberto"}, {"Valor", "Valor Aberto"}, {}},
    {{"Valor B.O.", "Valor Nota Entrada", "Desconto", "Ressarcimento", "Saldo"},
     {"Valor B.O.", "Valor Nota Entrada", "Desconto", "Ressarcimento", "Saldo"}, {}},
    {{"Valor Documento", "Valor Rateio"}, {"Valor Rateio"}, {"VALOR_RATEIO"}},
    {{"Valor Nota Saída", "Ressarcimento Aberto"}, {"Valor Nota Saída", "Ressarcimento Aberto"}, {}},
    {{"Valor Adiantamento", "Valor Identificado", "Saldo"}, {"Valor Adiantamento", "Valor Identificado", "Saldo"}, {}},
    {{"Valor", "Valor Identificado", "Saldo", " Estornado"}, {"Valor", "Valor Identificado", "Saldo", " Estornado"}, {}},
};

// At its own size (788 x 451) the window shows every heading whole, short
// captions on narrow columns ("Título", "Ação") and " Estornado" with its
// leading blank included: each column is at least as wide as its caption
// with room for the sort arrow, before and after a search.
TEST_F(ConsultationWindow, EveryHeadingIsReadableAtTheWindowsOwnSize) {
    // The window opens maximised, where wide columns could hide a caption that is cut at the
    // normal size. The events are processed next so that the new size is in force before anything
    // is measured.
    window->showNormal();
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(788, 451));
    const auto expectWholeHeadings = [&](const char *when) {
        for (int k = 0; k < consultation::kTabCount; ++k) {
            const auto &t = window->tab(k);
            QHeaderView *header = t.grid->view()->horizontalHeader();
            for (int c = 0; c < static_cast<int>(t.grid->columns().size()); ++c) {
                const QString &caption = t.grid->columns()[static_cast<size_t>(c)].caption;
                // The caption's width in the header's own font plus 12 pixels for the sort arrow.
                // A caption 40 pixels wide needs a column of at least 52.
                EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(caption) + 12)
                    << when << ", " << t.definition->caption << ": \"" << caption.toStdString() << "\"";
            }
        }
    };
    expectWholeHeadings("before a search");
    searchFixturePeriod();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    // Measured again because loading rows could change the column widths.
    expectWholeHeadings("after a search");
}

TEST_F(ConsultationWindow, EveryTabsMoneyColumnsCarryTheMoneyFormatAndTheirTotals) {
    searchFixturePeriod();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    for (int k = 0; k < consultation::kTabCount; ++k) {
        const auto &t = window->tab(k);
        const MoneyLayout &layout = kMoneyLayout[k];
        SCOPED_TRACE(t.definition->caption);
        QStringList money, summed;
        for (int c = 0; c < static_cast<int>(t.grid->columns().size()); ++c) {
            const grid::GridColumn &column = t.grid->columns()[static_cast<size_t>(c)];
            const db::Field *field = t.query->findField(column.fieldName.toStdString());
            ASSERT_NE(field, nullptr) << column.fieldName.toStdString();
            // A shown field must have either exactly the money format or no format at all; another
            // format fails in the else branch.
            if (field->displayFormat() == ",0.00") {
                money << column.caption;
            } else {
                EXPECT_TRUE(field->displayFormat().empty()) << column.caption.toStdString();
            }
            if (!t.grid->footerText(c).isEmpty()) summed << column.caption;
            if (layout.summed.contains(column.caption)) {
                // Totals must be in Brazilian form, with dots between groups of three digits and a
                // comma before two decimals. "1.234,50" and "-7,00" match, while "1234,50" and
                // "1,234.50" do not.
                EXPECT_TRUE(t.grid->footerText(c).contains(QRegularExpression(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d\\d$"))))
                    << column.caption.toStdString() << ": " << t.grid->footerText(c).toStdString();
            }
        }
        EXPECT_EQ(money, layout.money);
        EXPECT_EQ(summed, layout.summed);
        // These fields have no column carrying their name, so the loop over the columns cannot
        // reach them and they are looked up in the query.
        for (const QString &name : layout.hiddenMoneyFields) {
            const db::Field *field = t.query->findField(name.toStdString());
            ASSERT_NE(field, nullptr) << name.toStdString();
            EXPECT_EQ(field->displayFormat(), ",0.00") << name.toStdString();
        }
    }
}

TEST_F(ConsultationWindow, ProgressPanelNamesEachTabWhileItsQueryRuns) {
    QStringList seen;
    for (int k = 0; k < consultation::kTabCount; ++k) {
        auto &query = *window->tab(k).query;
        // The window has its own after-open handler. It is kept and called from the new one, or
        // the tab would miss the work it does when its query opens.
        auto previous = query.afterOpen;
        query.afterOpen = [this, previous, &seen](db::Query &q) {
            seen << (window->pnlmensagem->isVisible() ? window->pnlmensagem->text() : QStringLiteral("hidden"));
            previous(q);
        };
    }
    searchFixturePeriod();
    // One entry per tab shows that each query opened once in the run. It must hold before entries
    // 2 and 6 are read.
    ASSERT_EQ(seen.size(), consultation::kTabCount);
    EXPECT_EQ(seen[2], QStringLiteral("... Aguarde carregando Devolução  Vendas"));
    EXPECT_EQ(seen[6], QStringLiteral("... Aguarde carregando Créditos Indefinidos"));
    EXPECT_FALSE(window->pnlmensagem->isVisible());
}

// While a statement runs (here: tab 2's, held in its after-open handler on
// the worker's thread) the window's thread keeps handling events, and only
// Cancelar is offered. Cancelling leaves the grids as a failure at that tab.
TEST_F(ConsultationWindow, ARunKeepsTheWindowResponsiveOffersOnlyCancelarAndCanBeCancelled) {
    searchFixturePeriod();
    ASSERT_TRUE(errors.isEmpty());
    const int before = shownRows(5);
    ASSERT_GT(before, 0);

    struct Seen {
        bool localizar = true, sair = true, export0 = true, filters = true, cancelar = false, panel = false;
        QString progress;
    } seen;
    auto &query = *window->tab(2).query;
    auto previous = query.afterOpen;
    query.afterOpen = [&, previous](db::Query &q) {
        previous(q);
        // The rows of tab 3 have come; the run is still on.
        seen.localizar = window->B_Localiza->isEnabled() || window->Localizar1->isEnabled();
        seen.sair = window->B_Sair->isEnabled();
        seen.export0 = window->tab(0).exportButton->isEnabled();
        seen.filters = window->EdtDataInicial->isEnabled();
        seen.cancelar = window->btnCancelar->isVisible() && window->btnCancelar->isEnabled();
        seen.panel = window->pnlmensagem->isVisible();
        seen.progress = window->lblProgresso->text();
        window->btnCancelar->click();
    };
    window->B_Localiza->click();
    query.afterOpen = previous;

    EXPECT_FALSE(seen.localizar);
    EXPECT_FALSE(seen.sair);
    EXPECT_FALSE(seen.export0);
    EXPECT_FALSE(seen.filters);
    EXPECT_TRUE(seen.cancelar);
    EXPECT_TRUE(seen.panel);
    EXPECT_TRUE(seen.progress.contains(QStringLiteral("linhas lidas"))) << seen.progress.toStdString();

    EXPECT_TRUE(errors.isEmpty()) << "a cancelled run tells nothing: " << errors.join("; ").toStdString();
    EXPECT_TRUE(window->tab(1).query->active()) << "tabs before the cancelled one show the new rows";
    EXPECT_FALSE(window->tab(2).query->active()) << "the cancelled tab is empty";
    EXPECT_EQ(shownRows(2), 0);
    EXPECT_EQ(shownRows(5), before) << "later tabs keep what they showed";
    EXPECT_FALSE(window->pnlmensagem->isVisible());
    EXPECT_TRUE(window->B_Localiza->isEnabled());
    EXPECT_TRUE(window->tab(0).exportButton->isEnabled());
    EXPECT_TRUE(window->B_Sair->isEnabled());

    window->B_Localiza->click();
    EXPECT_TRUE(window->tab(6).query->active()) << "the next run goes through";
}

// Closing the window during a run cancels the run first, then closes.
TEST_F(ConsultationWindow, ClosingDuringARunCancelsItThenCloses) {
    auto &query = *window->tab(0).query;
    auto previous = query.afterOpen;
    bool closedAtOnce = true;
    query.afterOpen = [&, previous](db::Query &q) {
        previous(q);
        window->close();
        closedAtOnce = !window->isVisible();
    };
    searchFixturePeriod();
    query.afterOpen = previous;
    EXPECT_FALSE(closedAtOnce) << "the window waits for the run";
    EXPECT_FALSE(window->tab(1).query->active()) << "the run stopped after the tab it was on";
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << "and then closed";
    EXPECT_TRUE(errors.isEmpty());
}

// The statement of a run can be stopped from another thread.
TEST_F(ConsultationWindow, InterruptStopsALongStatementAndTheConnectionGoesOn) {
    // Replaces the window and session from SetUp. The window goes before the session it was opened
    // on, and the pointer is cleared so that it does not dangle until open() runs.
    delete window;
    window = nullptr;
    session_.reset();
    open(demoFixture().databasePath);
    db::Query slow("data_base");
    // Three copies of the table without a join condition make the work grow with the cube of the
    // row count: 1,000 titles would give 1,000,000,000 combinations. That keeps the statement busy
    // long enough to be interrupted.
    slow.setSqlText("select count(*) n from norva_fin.titulo_receber a, norva_fin.titulo_receber b, "
                    "norva_fin.titulo_receber c");
    db::Database &database = *db::Database::find("data_base");
    database.open();
    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        // Gives open() on the main thread time to get into the statement. The flag checked next
        // avoids an interrupt when the statement has already ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!finished) database.interrupt();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(slow.open(), db::DbError);
    finished = true;
    // The thread must be joined before it goes out of scope, since destroying a joinable
    // std::thread ends the program. It also makes sure that no interrupt can reach the quick
    // statement below.
    stopper.join();
    // A generous limit of 20 seconds: it tells an interrupted statement from one that ran on,
    // without depending on the speed of the machine.
    EXPECT_LT(clock.elapsed(), 20000);
    db::Query quick("data_base");
    quick.setSqlText("select 1 x from dual");
    EXPECT_NO_THROW(quick.open()) << "the connection serves the next statement";
}

TEST_F(ConsultationWindow, FailingFourthQueryRefreshesEarlierTabsEmptiesItAndKeepsLaterOnes) {
    delete window;
    window = nullptr;
    session_.reset();
    // This test adds rows and renames a table, so it works on its own copy and leaves the shared
    // database as it was.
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
        // The credit needs its movement for both date and account. Account 9677 and 06/03/2001 put
        // it in company 77 and inside the period.
        insertRow("norva_fin.movimento_bancario", {{"sequencial_movimento_bancario", 77110.0},
                                                   {"sequencial_conta_corrente", 9677.0}, {"data", Day{2001, 3, 6}}});
        insertRow("norva_fin.credito_indefinido", {{"id_credito_indefinido", 77110.0},
                                                   {"sequencial_movimento_bancario", 77110.0}, {"tipo", "I"},
                                                   {"valor", 5.0}});
        // The table is renamed through a second, direct SQLite connection while the window's own
        // session stays open. In the file, norva_fin.custo_titulo_pagar is stored under the name
        // with two underscores.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE NORVA_FIN__CUSTO_TITULO_PAGAR RENAME TO GONE", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    window->B_Localiza->click();

    ASSERT_EQ(errors.size(), 1);
    // Titles 7101 and 7103 plus the new 7110, which shows that tab 1 was read again before the run
    // failed.
    EXPECT_EQ(shownRows(0), 3) << "tab 1 shows the new title";
    EXPECT_TRUE(window->tab(2).query->active());
    EXPECT_FALSE(window->tab(3).query->active());
    EXPECT_EQ(shownRows(3), 0);
    EXPECT_EQ(window->tab(3).grid->footerText(11), QString()) << "no total on the failed tab";
    // Credit 77110 was added for this check. Had tab 7 been read again it could show one row more,
    // so an equal count means that the old rows were kept.
    EXPECT_EQ(shownRows(6), before7) << "tab 7 keeps the previous run's rows";
    EXPECT_FALSE(window->pnlmensagem->isVisible());

    // The failed tab's export button does nothing.
    window->tab(3).exportButton->click();
    EXPECT_TRUE(dialogs->saveRequests.empty());
}

TEST_F(ConsultationWindow, ExportButtonsDoNothingWithoutRows) {
    window->tab(0).exportButton->click();  // before any search
    // A period without rows covers the second case: the query is active but empty, whereas before
    // the first search it was not open at all.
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
    // The folder is kept in the user's settings for the next session's dialog.
    const QTemporaryDir settingsFolder;
    const QByteArray settingsBefore = qgetenv("CONFERENCIA_CONFIG");
    qputenv("CONFERENCIA_CONFIG", settingsFolder.filePath("conferencia.ini").toUtf8());
    t.exportButton->click();
    EXPECT_EQ(data::userSetting("pasta_exportacao"), QFileInfo(QString::fromStdString(folder)).absoluteFilePath().toStdString());
    qputenv("CONFERENCIA_CONFIG", settingsBefore);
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
    // The dot in the folder name must not pass for the start of an extension: "rel.anual/dados"
    // has none and is refused.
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
        // Errors and messages are emptied for each case, so the comparisons below see just what
        // this export produced.
        errors.clear();
        dialogs->messages.clear();
        dialogs->saveAnswers.push_back(QString::fromStdString(folder + c.typed));
        window->tab(6).exportButton->click();
        if (c.written.empty()) {
            EXPECT_EQ(errors, QStringList{QStringLiteral("Extensão de arquivo não suportada!")});
            EXPECT_TRUE(dialogs->messages.empty());
            // A refused name must not leave even an empty file behind.
            EXPECT_FALSE(std::filesystem::exists(folder + c.typed));
        } else {
            EXPECT_TRUE(errors.isEmpty());
            EXPECT_TRUE(std::filesystem::exists(folder + c.written));
        }
    }
    // In xlrd, cell type 2 is a number and 3 is a date. The expected text thus says nine rows,
    // with a number, a date and a number in columns 0, 2 and 6 of the first data row.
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
    // The old content is six bytes long. The size is enough to tell whether the file was touched:
    // still 6 after No, and larger after Yes.
    std::ofstream(file) << "antigo";
    const QString name = QString::fromStdString(file);

    // The answers are queued before the click because the scripted dialogs reply during it: first
    // the file name, then the answer to the question.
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
    // An empty answer stands for a save dialog closed without a choice. The export must then end
    // silently, without the question or the closing message.
    dialogs->saveAnswers.push_back(std::nullopt);  // cancelled
    window->tab(0).exportButton->click();
    EXPECT_TRUE(dialogs->messages.empty());
}

// A cancelled export leaves no file and no temporary behind, and an old file
// of the same name as it was.
TEST_F(ConsultationWindow, CancelledExportLeavesTheOldFileAndNoTemporary) {
    searchFixturePeriod();
    const std::string folder = demoFixture().folder + "/cancelled-export";
    // The folder is emptied first because the test counts its entries at the end, and a leftover
    // file would be taken for a temporary one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char *name : {"dados.xlsx", "dados.xls"}) {
        const std::string file = folder + "/" + name;
        std::ofstream(file) << "old";
        // With a delay of 0 the progress does not wait to be shown. Cancelar is clicked before any
        // writing starts, so the writer learns of it through its callback.
        data::ExportProgress progress(*dialogs, "Exportar dados do grid", 0);
        progress.update();
        progress.cancelButton()->click();
        const auto source = window->tab(3).grid->sheetSource(QStringLiteral("Pagar"));
        const spreadsheet::ProgressCallback callback = [&](std::size_t d, std::size_t t) { return progress(d, t); };
        try {
            // "dados.xlsx" does not end with ".xls", so this test is enough to tell the two
            // formats apart.
            if (std::string(name).ends_with(".xls")) spreadsheet::writeXls(file, {source.get()}, callback);
            else spreadsheet::writeXlsx(file, {source.get()}, callback);
            ADD_FAILURE() << name << ": not cancelled";
        } catch (const spreadsheet::SpreadsheetError &error) {
            // The writers report cancelling and real failures with the same exception type. The
            // flag tells them apart, so a disk error would not pass for a cancelled export.
            EXPECT_TRUE(error.cancelled()) << error.what();
        }
        std::ifstream in(file);
        std::string content;
        in >> content;
        EXPECT_EQ(content, "old") << name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
            << name << ": no temporary left";
        // Clears the folder for the next format, whose count must again be exactly 1.
        std::filesystem::remove(file);
    }
}

TEST(ExportProgress, ShowsRowsAndTheBusyCursorOnlyAfterTheDelay) {
    ui::ScriptedDialogService dialogs;
    {
        // A minute's delay cannot run out within this block, so a quick export shows neither
        // window nor busy cursor. True as the result tells the writer to go on.
        data::ExportProgress quick(dialogs, "Exportar dados do grid", 60'000);
        EXPECT_TRUE(quick(4096, 100000));
        quick.update();
        EXPECT_FALSE(quick.shown());
        EXPECT_FALSE(dialogs.busyCursorShown());
    }
    {
        data::ExportProgress slow(dialogs, "Exportar dados do grid", 0);
        EXPECT_TRUE(slow(4096, 100000));
        slow.update();
        EXPECT_TRUE(slow.shown());
        ASSERT_TRUE(slow.window());
        EXPECT_EQ(slow.window()->windowModality(), Qt::ApplicationModal) << "only Cancelar is offered meanwhile";
        slow.cancelButton()->click();
        EXPECT_FALSE(slow(8192, 100000)) << "the writer is told to stop";
        EXPECT_TRUE(dialogs.busyCursorShown());
        // The text still gives the count from before the cancel, 4096 rows and not 8192, with a
        // dot between the thousands.
        EXPECT_TRUE(slow.lastText().startsWith(QStringLiteral("4.096 de 100.000")));
    }
    // The block above has ended and destroyed the progress object, which is what gives the cursor
    // back.
    EXPECT_FALSE(dialogs.busyCursorShown()) << "the cursor comes back when the export ends";
}

// The translation file of the controls' texts reaches what the user sees:
// the grids' header menu, filter dialog and copy menu, and the date fields'
// menu. A text changed in the file shows changed on screen.
TEST_F(ConsultationWindow, TheTranslationFileChangesTheControlsTexts) {
    const std::string folder = demoFixture().folder + "/translation-window";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/traducaodevexpress.ini";
    // The same keys stand in other sections on purpose. GridFilter under 1046 and GridCopy under
    // the custom strings must be passed over, and the values under 1033 are the ones expected on
    // screen.
    auto writeFile = [&](const char *filterCaption) {
        std::ofstream(file, std::ios::binary)
            << "[1046]\nGridFilter=ignorado\n[1033]\nGridFilter=" << filterCaption
            << "\nGridSortAscending=Sort A to Z\nGridFilterTitle=Filter: %1\nGridCopy=Copy cells\n"
               "EditorCopy=Copy date\n[Custom Resource Strings]\nGridCopy=x\n";
    };
    data::ControlTextTranslation &localizer = session_->module().cxLocalizer();
    // Returning nothing makes the control fall back on its built-in text, which is how
    // GridClearFilter stays "Limpar filtro" further down.
    ui::setControlTextSource([&localizer](const char *id) -> std::optional<QString> {
        if (auto text = localizer.text(id)) return QString::fromStdString(*text);
        return std::nullopt;
    });
    // The text source is shared by the whole program and refers to this session's localizer.
    // Clearing it in a destructor also covers an early exit, so later tests do not call into an
    // object that is gone.
    struct Restore {
        ~Restore() { ui::setControlTextSource({}); }
    } restore;

    writeFile("Filter...");
    localizer.load(file);
    grid::ResultGrid *g = window->tab(0).grid;
    // Builds a new menu on each call, so it shows the texts loaded at that moment. The action is
    // found by its object name, which is the id of the text; an empty string means that there is
    // none.
    auto headerMenuText = [&](const char *id) {
        std::unique_ptr<QMenu> menu(g->createHeaderMenu(0));
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(id));
        return action ? action->text() : QString();
    };
    EXPECT_EQ(headerMenuText("GridFilter"), QStringLiteral("Filter..."));
    EXPECT_EQ(headerMenuText("GridSortAscending"), QStringLiteral("Sort A to Z"));
    EXPECT_EQ(headerMenuText("GridClearFilter"), QStringLiteral("Limpar filtro")) << "not in the file: built in";
    // The %1 of the translated title is replaced by the caption of the column, here "Origem".
    EXPECT_EQ(g->createFilterDialog(0)->windowTitle(), QStringLiteral("Filter: Origem"));

    // The copy menu of the rows, as a right click shows it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), g->view()->viewport()->mapToGlobal(QPoint(5, 5)));
    // An open context menu waits for the user, so the closing is queued before the click is sent.
    // The timer fires inside the menu's own event loop and lets sendEvent return.
    QTimer::singleShot(0, [] {
        if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
    });
    QApplication::sendEvent(g->view()->viewport(), &click);
    QStringList copyTexts;
    for (QAction *a : g->view()->actions()) copyTexts << a->text();
    EXPECT_TRUE(copyTexts.contains(QStringLiteral("Copy cells"))) << copyTexts.join("|").toStdString();

    std::unique_ptr<QMenu> dateMenu(window->EdtDataInicial->createContextMenu());
    QStringList dateTexts;
    for (QAction *a : dateMenu->actions()) dateTexts << a->text();
    // A menu entry may carry its shortcut after a tab character, so both "Copy date" alone and
    // "Copy date" followed by a tab are accepted.
    EXPECT_TRUE(dateTexts.filter(QRegularExpression(QStringLiteral("^Copy date\\t"))).size() == 1 ||
                dateTexts.contains(QStringLiteral("Copy date")))
        << dateTexts.join("|").toStdString();

    // Change the text in the file: the screen follows.
    writeFile("Filtrar esta coluna");
    // Writing the file is not enough: the texts change when it is loaded again, and a newly built
    // menu then picks them up.
    localizer.load(file);
    EXPECT_EQ(headerMenuText("GridFilter"), QStringLiteral("Filtrar esta coluna"));
}

// Only what follows the last slash or backslash is searched for a dot. "/tmp/rel.anual/dados"
// therefore gives an empty text, and "/tmp/dados.tar.xls" gives ".XLS", taken from its last dot.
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
    // The pictures use the demo's own data, so company 1 is chosen instead of the fixture company
    // 77, and the default period applies.
    window->DBLookupComboBox1->setKeyValue(1.0);
    window->B_Localiza->click();
    window->resize(1280, 720);
    QApplication::processEvents();
    window->grab().save(QString::fromUtf8(folder) + "/consulta.png");
    window->PageControl1->setCurrentIndex(3);
    QApplication::processEvents();
    window->grab().save(QString::fromUtf8(folder) + "/consulta-pagar.png");
}

// Pictures at a laptop's 1366×768, for looking at as an accountant would:
// tab 1 filtered to one account, a run cancelled at tab 3 (the later tabs
// marked as another search's) and the first printed page of tab 1.
TEST_F(ConsultationWindow, ScreenshotsAtLaptopSizeOfAFilteredTabACancelledRunAndAPrintedPage) {
    const char *folderText = std::getenv("CONFERENCIA_SCREENSHOT_DIR");
    if (!folderText) GTEST_SKIP() << "set CONFERENCIA_SCREENSHOT_DIR to save pictures";
    const QString folder = QString::fromUtf8(folderText);
    const QSize laptop(1366, 768);
    const QDate today = QDate::currentDate();
    openForPictures(demoFixture().databasePath, laptop);
    auto shoot = [&](const QString &name) { ConsultationWindow::shoot(folder + "/" + name, laptop); };
    window->B_Localiza->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

    auto &t = window->tab(0);
    int account = -1;
    for (std::size_t c = 0; c < t.grid->columns().size(); ++c)
        if (t.grid->columns()[c].caption == QStringLiteral("Conta Contábil")) account = static_cast<int>(c);
    ASSERT_GE(account, 0);
    grid::ColumnFilter oneAccount;
    oneAccount.values.push_back(t.grid->model()->table().distinctValues(static_cast<std::size_t>(account), 100).front());
    t.grid->setFilter(account, oneAccount);
    shoot(QStringLiteral("notebook-filtrada.png"));

    const QString pdf = folder + "/notebook-impressa.pdf";
    dialogs->printerAnswers.push_back({true, pdf});
    t.printButton->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    QProcess::execute("pdftoppm", {"-f", "1", "-l", "1", "-r", "90", "-png", pdf, folder + "/notebook-impressa"});

    t.status->clearFilterButton()->click();
    setPeriod(today.addDays(-30).toString("dd/MM/yyyy"), today.toString("dd/MM/yyyy"), today.toString("dd/MM/yyyy"));
    auto &third = *window->tab(2).query;
    auto previous = third.afterOpen;
    third.afterOpen = [&, previous](db::Query &q) {
        previous(q);
        window->btnCancelar->click();
    };
    window->B_Localiza->click();
    third.afterOpen = previous;
    window->PageControl1->setCurrentIndex(4);
    shoot(QStringLiteral("notebook-cancelada.png"));
}

// Pictures of what the user sees, for looking at: the progress of a run
// (several, to see it move), the footers, the export's progress and its
// cancelling, and Qt's own dialogs in Portuguese. Under Xvfb the pictures
// are taken from the screen, so they show what was really painted. With
// CONFERENCIA_SCREENSHOT_SCALE the demo database has that many titles.
TEST_F(ConsultationWindow, ScreenshotsOfARunItsFootersAnExportAndQtsDialogs) {
    const char *folderText = std::getenv("CONFERENCIA_SCREENSHOT_DIR");
    if (!folderText) GTEST_SKIP() << "set CONFERENCIA_SCREENSHOT_DIR to save pictures";
    const QString folder = QString::fromUtf8(folderText);
    std::string database = demoFixture().databasePath;
    if (const char *scale = std::getenv("CONFERENCIA_SCREENSHOT_SCALE")) {
        database = folder.toStdString() + "/grande.db";
        if (!std::filesystem::exists(database)) {
            server::DemoOptions options;
            options.seed = 7;
            options.scale = std::atoll(scale);
            options.rolePassword = *demoFixture().settings.value(data::Settings::kRolePassword);
            options.users.push_back({"demo", "demo-senha"});
            server::createDemoDatabase(database, options);
        }
    }
    openForPictures(database, QSize(1100, 640));
    auto shoot = [&](const QString &name) { ConsultationWindow::shoot(folder + "/" + name, QSize(1280, 800)); };

    int shots = 0;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (window->searchRunning() && shots < 4) shoot(QStringLiteral("busca-%1.png").arg(++shots));
    });
    during.start(1500);
    auto &first = *window->tab(0).query;
    auto previous = first.afterOpen;
    first.afterOpen = [&, previous](db::Query &q) {
        previous(q);
        shoot(QStringLiteral("busca-0.png"));
    };
    QElapsedTimer clock;
    clock.start();
    window->B_Localiza->click();
    std::cout << "search run: " << clock.elapsed() << " ms" << std::endl;
    during.stop();
    first.afterOpen = previous;
    for (int k : {0, 2, 3, 6}) {
        window->PageControl1->setCurrentIndex(k);
        QScrollBar *bar = window->tab(k).grid->findChild<QScrollBar *>();
        QApplication::processEvents();
        for (QScrollBar *b : window->tab(k).grid->findChildren<QScrollBar *>())
            if (b->orientation() == Qt::Horizontal && b->isVisible()) bar = b;
        if (bar) bar->setValue(bar->maximum());
        shoot(QStringLiteral("rodape-%1.png").arg(k + 1));
    }

    // Export the first tab; Cancelar after a moment, with a picture before.
    window->PageControl1->setCurrentIndex(0);
    const QString exported = folder + "/exportacao.xlsx";
    QFile::remove(exported);
    dialogs->saveAnswers.push_back(exported);
    QTimer::singleShot(1500, [&] {
        shoot(QStringLiteral("exportacao.png"));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ExportProgress") && w->isVisible())
                if (auto *cancel = w->findChild<QPushButton *>(QStringLiteral("btnCancelarExportacao"))) cancel->click();
    });
    clock.restart();
    window->tab(0).exportButton->click();
    std::cout << "export: " << clock.elapsed() << " ms, file left: " << QFile::exists(exported) << std::endl;
    QApplication::processEvents();

    QFileDialog save(window, QStringLiteral("Exportar dados do grid"));
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setNameFilters({QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")});
    save.move(40, 40);
    save.show();
    shoot(QStringLiteral("dialogo-salvar.png"));
    save.hide();
    QPrinter printer;
    QPrintDialog print(&printer, window);
    print.move(40, 40);
    print.show();
    shoot(QStringLiteral("dialogo-imprimir.png"));
    print.hide();
    std::unique_ptr<QMenu> menu(window->EdtDataInicial->createContextMenu());
    menu->popup(window->EdtDataInicial->mapToGlobal(QPoint(10, 10)));
    shoot(QStringLiteral("menu-data.png"));
    menu->hide();
    std::unique_ptr<QMenu> header(window->tab(0).grid->createHeaderMenu(10));
    header->popup(window->tab(0).grid->mapToGlobal(QPoint(300, 20)));
    shoot(QStringLiteral("menu-grade.png"));
    header->hide();
}

int main(int argc, char **argv) {
    // Offscreen unless told otherwise (screenshots under Xvfb run on xcb).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform when the application object is created, so the variable above has to
    // be set before this line.
    QApplication qt(argc, argv);
    // Installed before any window exists, so that Qt's own dialogs and menus are built with the
    // translated texts.
    ui::installQtTranslations();
    // Brazilian regional settings: money shows as 1.234,50.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::Application application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

int columnOf(const grid::ResultGrid &grid, const char *field) {
    const auto &columns = grid.columns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].fieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return static_cast<int>(c);
    return -1;
}

}  // namespace

// Under each grid, what it shows: its rows, the filter in words and a
// button that clears it.
TEST_F(ConsultationWindow, EachTabSaysHowManyRowsItShowsAndWhichFilter) {
    searchFixturePeriod();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    auto &t = window->tab(0);
    const int total = shownRows(0);
    ASSERT_GT(total, 1);
    const QLocale locale = window->locale();
    EXPECT_EQ(t.status->text()->text(), locale.toString(total) + QStringLiteral(" linhas"));
    EXPECT_FALSE(t.status->clearFilterButton()->isVisible());

    const int column = filterToOneValue(*t.grid);
    ASSERT_GE(column, 0);
    const int kept = shownRows(0);
    ASSERT_LT(kept, total);
    const QString caption = t.grid->columns()[static_cast<std::size_t>(column)].caption;
    EXPECT_EQ(t.status->text()->text(), QStringLiteral("%1 de %2 linhas  ·  Filtro: %3 = %4")
                                            .arg(locale.toString(kept), locale.toString(total), caption,
                                                 t.grid->model()->cellText(0, column)));
    EXPECT_TRUE(t.status->clearFilterButton()->isVisible());
    t.status->clearFilterButton()->click();
    EXPECT_EQ(shownRows(0), total);
    EXPECT_EQ(t.status->text()->text(), locale.toString(total) + QStringLiteral(" linhas"));
}

// Rows that came from another search than the fields show are marked, in
// the caption and under the grid, until a run refreshes them.
TEST_F(ConsultationWindow, TabsWhoseRowsBelongToAnotherSearchAreMarked) {
    searchFixturePeriod();
    ASSERT_TRUE(errors.isEmpty());
    const QString caption0 = QStringLiteral("Títulos a Receber (Faturamento)");
    EXPECT_EQ(window->PageControl1->tabText(0), caption0);
    EXPECT_FALSE(window->tab(0).status->stale());

    window->EdtDataFinal->setText(QStringLiteral("30/03/2001"));
    EXPECT_EQ(window->PageControl1->tabText(0), caption0 + QStringLiteral(" (desatualizada)"));
    EXPECT_TRUE(window->tab(0).status->text()->text().startsWith(
        QStringLiteral("Linhas de outra pesquisa (empresa 77, 01/03/2001 a 31/03/2001, base 20/03/2001)")))
        << window->tab(0).status->text()->text().toStdString();
    window->EdtDataFinal->setText(QStringLiteral("31/03/2001"));
    EXPECT_EQ(window->PageControl1->tabText(0), caption0) << "the fields describe the rows' search again";

    // A run cancelled at the third tab: the tabs after it keep the first
    // search's rows and say so; the ones run show the new search.
    window->EdtDataBase->setText(QStringLiteral("21/03/2001"));
    auto &third = *window->tab(2).query;
    auto previous = third.afterOpen;
    third.afterOpen = [&, previous](db::Query &q) {
        previous(q);
        window->btnCancelar->click();
    };
    window->B_Localiza->click();
    third.afterOpen = previous;
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    for (int k = 0; k < consultation::kTabCount; ++k) {
        const auto &t = window->tab(k);
        const bool expectStale = k > 2 && t.query->active();
        EXPECT_EQ(t.status->stale(), expectStale) << "tab " << k + 1;
        EXPECT_EQ(window->PageControl1->tabText(k).endsWith(QStringLiteral(" (desatualizada)")), expectStale)
            << "tab " << k + 1;
    }
    EXPECT_TRUE(window->tab(4).query->active()) << "tab 5 still holds the first search's rows";
}

// Esc during a run stops the run, as Cancelar does, and the window stays.
TEST_F(ConsultationWindow, EscDuringARunCancelsItAndTheWindowStays) {
    auto &second = *window->tab(1).query;
    auto previous = second.afterOpen;
    second.afterOpen = [&, previous](db::Query &q) {
        previous(q);
        QTest::keyClick(window, Qt::Key_Escape);
    };
    searchFixturePeriod();
    second.afterOpen = previous;
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->searchRunning());
    EXPECT_FALSE(window->tab(2).query->active()) << "the run stopped after the tab it was on";
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}
