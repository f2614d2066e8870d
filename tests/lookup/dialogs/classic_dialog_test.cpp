/*
 * Drives the classic lookup dialog through its real widgets against a query that returns rows. A
 * test first hands whileShown a script, then calls Open, which shows the dialog and runs that
 * script; results are checked after Open returns. Scripts end by confirming or cancelling, and
 * they copy what they see into local variables because the grid and query are read while the
 * dialog is up. The session collects messages shown to the user separately from reported errors,
 * and many tests check one or both.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QFrame>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

#include "lookup/dialogs/query_grid.h"
#include "lookup/dialogs/tf_pesquisa_global.h"
#include "lookup_dialog_session.h"

using namespace conferencia;
using conferencia::testing::kTresNomes;
using conferencia::testing::LookupDialogSession;

namespace {

class ClassicDialogTest : public ::testing::Test {
protected:
    // Sets up the usual case: a two-column statement with the :WordSearch parameter, the search
    // panel switched on, and column 1, the code, as the value that Open returns. Tests that need
    // another statement or no panel override this before Open.
    void SetUp() override {
        dialog = ui::Form::create<lookup::TF_PesquisaGlobal>();
        dialog->Query.setSqlText("select * from (" + kTresNomes + ") t where upper(nome) like :WordSearch");
        dialog->WordSearch = true;
        dialog->ResultField = 1;
    }
    // Built with the fixture and therefore in place before SetUp creates the dialog.
    LookupDialogSession session;
    lookup::TF_PesquisaGlobal *dialog = nullptr;
};

TEST_F(ClassicDialogTest, SearchOnShowFindsEveryRowThenTheTypedWordNarrowsThem) {
    // -1 is no possible row count, so a script that did not run cannot pass.
    int rowsOnShow = -1, rowsAfterSearch = -1;
    LookupDialogSession::whileShown([&] {
        rowsOnShow = dialog->DBGrid1->rowCount();
        LookupDialogSession::screenshot(dialog, "pesquisa_global_1");
        QTest::keyClicks(dialog->Word_Search, "alf");
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);  // Pesquisar2 of the search panel
        rowsAfterSearch = dialog->DBGrid1->rowCount();
        // View rows count from 0, so this is the second hit, ALFREDO with code 3.
        dialog->DBGrid1->goToViewRow(1);
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);  // OK1 of the grid's menu
    });
    const QVariant chosen = dialog->Open();
    EXPECT_EQ(rowsOnShow, 3);
    EXPECT_EQ(rowsAfterSearch, 2) << "ALFA and ALFREDO";
    // The value of the column chosen by ResultField; the remaining columns of the row are read
    // through Results.
    EXPECT_EQ(chosen.toInt(), 3);
    ASSERT_EQ(dialog->Results.size(), 2u);
    // GetResults counts columns from 1, while indexing Results directly counts from 0.
    EXPECT_EQ(dialog->GetResults(2).toString(), "ALFREDO");
    EXPECT_FALSE(dialog->Query.active()) << "Open closes the query";
    EXPECT_TRUE(session.errors.empty());
}

// Opens the same dialog twice. The first round confirms the first row, code 1 and ALFA; the second
// is cancelled, which gives an invalid QVariant but must not clear Results. With two columns
// stored, GetResults(3) is out of range and throws.
TEST_F(ClassicDialogTest, CancelReturnsNullAndKeepsTheRowConfirmedBefore) {
    LookupDialogSession::whileShown([&] { dialog->B_OK->click(); });
    EXPECT_EQ(dialog->Open().toInt(), 1);
    LookupDialogSession::whileShown([&] { QTest::keyClick(dialog->DBGrid1, Qt::Key_Escape); });
    const QVariant cancelled = dialog->Open();
    EXPECT_FALSE(cancelled.isValid());
    ASSERT_EQ(dialog->Results.size(), 2u);
    EXPECT_EQ(dialog->Results[1].toString(), "ALFA");
    EXPECT_THROW(dialog->GetResults(3), std::out_of_range);
}

// Confirming without a row still fills Results, with one invalid value for each of the two
// columns. That differs from cancelling, which leaves the earlier values in place.
TEST_F(ClassicDialogTest, ConfirmingAnEmptyResultGivesOneNullPerColumn) {
    LookupDialogSession::whileShown([&] {
        dialog->Word_Search->setText("zzz");
        dialog->B_Pesquisa->click();
        dialog->B_OK->click();
    });
    EXPECT_FALSE(dialog->Open().isValid());
    ASSERT_EQ(dialog->Results.size(), 2u);
    EXPECT_FALSE(dialog->Results[0].isValid());
    EXPECT_FALSE(dialog->Results[1].isValid());
}

TEST_F(ClassicDialogTest, TitleClicksToggleTheOrderAndKeepTheSearch) {
    QStringList firstNames;
    std::string afterSecondClick;
    LookupDialogSession::whileShown([&] {
        dialog->Word_Search->setText("alf");
        dialog->B_Pesquisa->click();
        // Emits the grid's signal directly instead of clicking at a header position. Column 1 is
        // zero-based and means nome, the same column that is read from the model below.
        emit dialog->DBGrid1->titleClicked(1);
        firstNames << dialog->DBGrid1->model()->index(0, 1).data().toString();
        emit dialog->DBGrid1->titleClicked(1);
        firstNames << dialog->DBGrid1->model()->index(0, 1).data().toString();
        afterSecondClick = dialog->Query.sqlText();
        dialog->B_Cancela->click();
    });
    dialog->Open();
    // With the search for alf kept, the first click sorts ascending and puts ALFA on top, the
    // second descending with ALFREDO on top.
    EXPECT_EQ(firstNames, QStringList({"ALFA", "ALFREDO"}));
    EXPECT_NE(afterSecondClick.find(" DESC /* ORDER DESC */"), std::string::npos) << afterSecondClick;
    EXPECT_TRUE(session.dialogs->messages.empty());
}

TEST_F(ClassicDialogTest, RejectedReorderingShowsErroNoFiltroAndRestoresStatementAndWord) {
    // "where" inside a column name splits the statement at the wrong place.
    const std::string statement =
        "select codigo as anywhere_code, nome from (" + kTresNomes + ") t where upper(nome) like :WordSearch";
    // Replaces the SetUp statement. The letters "where" in anywhere_code come before the real
    // WHERE, so the reordered statement is cut in the middle of a column name and fails to run.
    dialog->Query.setSqlText(statement);
    std::string sqlAfterClick;
    int rowsAfterClick = -1;
    LookupDialogSession::whileShown([&] {
        dialog->Word_Search->setText("bet");
        dialog->B_Pesquisa->click();
        emit dialog->DBGrid1->titleClicked(1);
        // Read straight after the click, while the dialog is still open, to see the restored state
        // and not one left by closing.
        sqlAfterClick = dialog->Query.sqlText();
        rowsAfterClick = dialog->DBGrid1->rowCount();
        dialog->B_Cancela->click();
    });
    dialog->Open();
    EXPECT_EQ(session.dialogs->messageTexts(), QStringList({"Erro no filtro!"}));
    EXPECT_EQ(session.dialogs->messages.at(0).kind, ui::MessageKind::Error);
    EXPECT_EQ(sqlAfterClick, statement);
    // The single hit for bet shows that the restored query ran again with the word still bound.
    EXPECT_EQ(rowsAfterClick, 1) << "the word's parameter value survived the restore";
    EXPECT_TRUE(session.errors.empty()) << "the action ended silently";
}

TEST_F(ClassicDialogTest, WithoutWordSearchThePanelIsHiddenAndF3DoesNothing) {
    dialog->Query.setSqlText(kTresNomes);
    dialog->WordSearch = false;
    // Starts as true, the opposite of what is expected, so the check fails if the script is not
    // run.
    bool panelShown = true;
    LookupDialogSession::whileShown([&] {
        panelShown = dialog->Panel1->isVisible();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        dialog->B_Cancela->click();
    });
    dialog->Open();
    EXPECT_FALSE(panelShown);
    // A search here would look for a missing parameter, which is reported as an error, so an empty
    // error list shows that the key did nothing.
    EXPECT_TRUE(session.errors.empty()) << "F3 ran no search on a statement without :WordSearch";
}

// WordSearch stays true from SetUp while the statement lacks the parameter, so the search on show
// cannot bind the word. The dialog still opens with an empty grid, and confirming it returns null.
TEST_F(ClassicDialogTest, StatementWithoutTheWordParameterIsReportedAndShowsNoRows) {
    dialog->Query.setSqlText(kTresNomes);
    int rows = -1;
    LookupDialogSession::whileShown([&] {
        rows = dialog->DBGrid1->rowCount();
        dialog->B_OK->click();
    });
    EXPECT_FALSE(dialog->Open().isValid());
    EXPECT_EQ(rows, 0);
    // Stops the test here if nothing was reported, as the next line reads the first element.
    ASSERT_EQ(session.errors.size(), 1u);
    EXPECT_EQ(session.errors[0], QStringLiteral("Parâmetro 'WordSearch' não encontrado no comando da pesquisa."));
}

}  // namespace

namespace {

// Dialogs 1, 2 and 5 size their columns as the multi-select dialog does:
// to their contents when more than three are shown, else sharing the width.
TEST(LookupColumnSizing, ManyColumnsTakeTheirContentsWidthFewShareTheGrid) {
    LookupDialogSession session;
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal>();
    // Four columns, one more than the limit of three, with a text in the third that is longer than
    // its title.
    dialog->Query.setSqlText("select codigo, nome, 'uma descrição bem mais longa que o título' as descricao, "
                             "codigo * 1000000 as valor from (" + kTresNomes + ") t");
    // Begins with the mode that is not expected, as fewMode does below, so neither check can pass
    // on its initial value.
    QHeaderView::ResizeMode manyMode = QHeaderView::Stretch;
    int descricaoWidth = 0, descricaoHint = 0;
    LookupDialogSession::whileShown([&] {
        QHeaderView *header = dialog->DBGrid1->horizontalHeader();
        manyMode = header->sectionResizeMode(0);
        descricaoWidth = header->sectionSize(2);
        // Width of the text alone in the grid's font. The section must be strictly wider, because
        // a cell also needs room for its margins.
        descricaoHint = dialog->DBGrid1->fontMetrics().horizontalAdvance(
            QStringLiteral("uma descrição bem mais longa que o título"));
        dialog->B_Cancela->click();
    });
    dialog->Open();
    // Interactive means that the widths were set once and the user can still drag them, which
    // ResizeToContents would not allow.
    EXPECT_EQ(manyMode, QHeaderView::Interactive);
    EXPECT_GT(descricaoWidth, descricaoHint) << "the longest text fits";

    // Reuses the same dialog with two columns, so a resize mode left over from the first showing
    // would be noticed.
    dialog->Query.setSqlText(kTresNomes);
    dialog->WordSearch = false;
    QHeaderView::ResizeMode fewMode = QHeaderView::Interactive;
    LookupDialogSession::whileShown([&] {
        fewMode = dialog->DBGrid1->horizontalHeader()->sectionResizeMode(0);
        dialog->B_Cancela->click();
    });
    dialog->Open();
    EXPECT_EQ(fewMode, QHeaderView::Stretch);
    EXPECT_TRUE(session.errors.empty());
}

}  // namespace
