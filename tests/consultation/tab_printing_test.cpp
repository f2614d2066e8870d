// A tab printed from the window: the button beside the export button and
// the grid's "Imprimir" both go through the print dialog, which proposes a
// name that says what the paper is; the PDF holds the shown rows in the
// shown order, the footer totals and the page frame.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTableView>
#include <QTemporaryDir>

#include "consultation/U_ConsultaFinanceiroContabil.h"
#include "consultation/date_editor.h"
#include "consultation/lookup_combo.h"
#include "consultation_fixture.h"
#include "pdf_reading.h"
#include "platform/grid/result_grid.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"
#include "window_test_base.h"

using namespace conferencia;
using namespace conferencia::testing;

namespace {

class TabPrinting : public WindowTestBase {
protected:
    static void SetUpTestSuite() { path_ = new std::string(fixtureDatabase("printing.db")); }
    static void TearDownTestSuite() { delete path_; }
    void SetUp() override { openWindow(*path_); }

    void searchFixturePeriod() {
        window->EdtDataInicial->setText("01/03/2001");
        window->EdtDataFinal->setText("31/03/2001");
        window->EdtDataBase->setText("20/03/2001");
        window->B_Localiza->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    }
    QString shownText(int k, int row, int column) {
        QTableView *view = window->tab(k).grid->view();
        return view->model()->index(row, column).data().toString();
    }

    QTemporaryDir folder_;
    static std::string *path_;
};
std::string *TabPrinting::path_ = nullptr;

TEST_F(TabPrinting, ThePdfHoldsTheShownRowsInOrderWithTheFootersAndTheFrame) {
    searchFixturePeriod();
    auto &t = window->tab(3);
    t.grid->sortBy(11, Qt::DescendingOrder);  // Valor Rateio, highest first
    const QString pdf = folder_.filePath("pagar.pdf");
    dialogs->printerAnswers.push_back({true, pdf});
    t.printButton->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    ASSERT_EQ(dialogs->printDialogs, 1);
    EXPECT_EQ(dialogs->printDocumentNames.at(0), "Títulos a Pagar (Geral) 20-03-2001");

    const auto info = pdfInfo(pdf);
    EXPECT_EQ(info.at("Title"), "Títulos a Pagar (Geral) 20-03-2001");
    EXPECT_TRUE(info.at("Page size").startsWith("842 x 595")) << "A4 landscape: " << info.at("Page size").toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de %1").arg(info.at("Pages"))));
    EXPECT_TRUE(text.contains("Período: 01/03/2001 a 31/03/2001")) << text.toStdString();
    EXPECT_TRUE(text.contains("Data base: 20/03/2001"));
    EXPECT_TRUE(text.contains(window->DBLookupComboBox1->currentText())) << "company in the frame";

    // Every shown row, in the shown order: their keys appear one after another.
    const int rows = t.grid->visibleRowCount();
    ASSERT_GT(rows, 1);
    qsizetype at = 0;
    for (int r = 0; r < rows; ++r) {
        const QString key = shownText(3, r, 4) + QLatin1Char(' ');  // Chave
        const qsizetype found = text.indexOf(key, at);
        EXPECT_GE(found, at) << "row " << r << " (" << key.toStdString() << ") missing or out of order";
        if (found >= 0) at = found + 1;
    }
    // The totals line carries the grid's footer.
    const QString totals = text.mid(text.lastIndexOf("Total"));
    EXPECT_TRUE(totals.section('\n', 0, 0).contains(t.grid->footerText(11))) << totals.toStdString();
}

// A filtered tab prints the rows it shows, and every page says they are
// some of the tab's, under which filter: its totals are not the tab's.
TEST_F(TabPrinting, AFilteredTabSaysSoOnEveryPage) {
    searchFixturePeriod();
    auto &t = window->tab(3);
    const int total = t.grid->visibleRowCount();
    const int column = filterToOneValue(*t.grid);
    ASSERT_GE(column, 0);
    const int kept = t.grid->visibleRowCount();
    ASSERT_LT(kept, total);

    const QString pdf = folder_.filePath("filtrada.pdf");
    dialogs->printerAnswers.push_back({true, pdf});
    t.printButton->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    const QString text = pdfText(pdf);
    const QString said = QStringLiteral("%1 de %2 linhas").arg(kept).arg(total);
    for (const QString &page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(page.contains(said)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Filtro: %1 = ").arg(t.grid->columns()[static_cast<std::size_t>(column)].caption)))
            << page.toStdString();
    }
    qsizetype lines = 0;
    for (int r = 0; r < kept; ++r) lines += text.contains(shownText(3, r, 4) + QLatin1Char(' ')) ? 1 : 0;
    EXPECT_EQ(lines, kept) << "the shown rows";
}

TEST_F(TabPrinting, TheGridMenuPrintsTooAndCancellingPrintsNothing) {
    searchFixturePeriod();
    auto &t = window->tab(0);
    ASSERT_NE(t.printAction, nullptr);
    EXPECT_TRUE(t.grid->view()->actions().contains(t.printAction));
    EXPECT_EQ(t.printAction->text(), "Imprimir");
    const QString pdf = folder_.filePath("receber.pdf");
    dialogs->printerAnswers.push_back({false, pdf});
    t.printAction->trigger();
    EXPECT_EQ(dialogs->printDialogs, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    dialogs->printerAnswers.push_back({true, pdf});
    t.printAction->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_TRUE(pdfText(pdf).contains("Títulos a Receber (Faturamento)"));
    EXPECT_EQ(dialogs->printDocumentNames.at(1), "Títulos a Receber (Faturamento) 20-03-2001");
}

// The export's save dialog proposes the same kind of name, in the folder of
// the last workbook saved.
TEST_F(TabPrinting, TheSaveDialogProposesANameInTheLastFolderUsed) {
    searchFixturePeriod();
    const QString first = folder_.filePath("primeira.xlsx");
    dialogs->saveAnswers.push_back(first);
    window->tab(3).exportButton->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    ASSERT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_TRUE(dialogs->saveRequests[0].proposedPath.endsWith("/Títulos a Pagar (Geral) 20-03-2001.xlsx"))
        << dialogs->saveRequests[0].proposedPath.toStdString();
    dialogs->saveAnswers.push_back(std::nullopt);
    window->tab(0).exportButton->click();
    ASSERT_EQ(dialogs->saveRequests.size(), 2u);
    EXPECT_EQ(dialogs->saveRequests[1].proposedPath,
              QDir(folder_.path()).filePath("Títulos a Receber (Faturamento) 20-03-2001.xlsx"));
}

TEST_F(TabPrinting, NothingPrintsBeforeASearch) {
    window->tab(0).printButton->click();
    EXPECT_EQ(dialogs->printDialogs, 0);
}

}  // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::Application application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
