/*
 * Drives the multiple-selection lookup dialog through its own widgets: which rows the status
 * filter shows, how marks are set, inverted, lost and returned, and when a search closes the
 * dialog. The fixture fills in the dialog's parameters. A test that shows the dialog queues its
 * clicks with whileShown before it calls Open, because Open blocks in the modal loop until one of
 * those actions confirms or cancels. What is seen while the dialog is open goes into locals, which
 * are checked after Open returns.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFrame>
#include <QTest>
#include <QToolButton>

#include "lookup/dialogs/lookup_rows_model.h"
#include "lookup/dialogs/query_grid.h"
#include "lookup/dialogs/tf_pesquisa_global5_report.h"
#include "lookup_dialog_session.h"

using namespace conferencia;
using conferencia::testing::LookupDialogSession;

namespace {

// SEL, code, name (one null), status: rows 1 and 3 start marked, row 2 inactive.
const std::string kClientes =
    "select 1 as sel, 10 as codigo, 'ALFA' as nome, 1 as ativo from dual union all "
    "select 0, 20, null, 0 from dual union all "
    "select 1, 30, 'GAMA' as nome, 1 from dual union all "
    "select 0, 40, 'DELTA', 1 from dual";

class MultiSelectDialogTest : public ::testing::Test {
protected:
    // The parameters are reset by each use, so they are filled here for one Open; a second Open in
    // the same test would have to set them again.
    void SetUp() override {
        dialog = ui::Form::create<lookup::TF_PesquisaGlobal5Report>();
        dialog->parametrosPesquisa.Sql = kClientes;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialog->parametrosPesquisa.ResultField = 2;  // the name
    }
    // Declared as a member so that the application object exists before SetUp creates the form.
    LookupDialogSession session;
    lookup::TF_PesquisaGlobal5Report *dialog = nullptr;
};

TEST_F(MultiSelectDialogTest, StatusFilterOnShowLeavesActiveRowsWithTheStatementsMarks) {
    // Starts at -1, a count no grid can give, so the check also fails if the queued action did not
    // run.
    int rowsOnShow = -1;
    LookupDialogSession::whileShown([&] {
        rowsOnShow = dialog->cxGrid1->rowCount();
        dialog->B_OK->click();
    });
    const auto chosen = dialog->Open();
    EXPECT_EQ(rowsOnShow, 3) << "the inactive row is filtered out";
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QStringList({"ALFA", "GAMA"}));
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.empty()) << "the parameters are reset after every use";
}

TEST_F(MultiSelectDialogTest, SelectAllWithANullNameReturnsEverySelectedRow) {
    // Searching the code: an empty word with "Contendo" would drop the row whose name is null.
    dialog->parametrosPesquisa.DefaultField = 1;
    QBrush inactiveForeground;
    LookupDialogSession::whileShown([&] {
        dialog->chkInativos->setChecked(true);  // both boxes: every row
        LookupDialogSession::screenshot(dialog, "pesquisa_global_5_report");
        // The argument counts the query's rows from zero, so 1 is the inactive row with code 20;
        // the result is where the grid shows it.
        const int inactive = dialog->cxGrid1->viewRow(1);
        inactiveForeground = dialog->cxGrid1->model()->index(inactive, 2).data(Qt::ForegroundRole).value<QBrush>();
        dialog->b_SelecionarTodos->click();
        dialog->B_OK->click();
    });
    const auto chosen = dialog->Open();
    // An exception escaping a handler lands in this list instead of failing the test, so the list
    // has to be checked.
    EXPECT_TRUE(session.errors.empty());
    EXPECT_EQ(inactiveForeground.color(), QColor(Qt::red));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QStringList({"ALFA", "", "GAMA", "DELTA"})) << "the null name is kept as an empty text";
}

TEST_F(MultiSelectDialogTest, InvertAndClearWorkOnTheDialogsOwnMarks) {
    std::vector<int> afterInvert;
    LookupDialogSession::whileShown([&] {
        dialog->b_InverterSelecao->click();
        // The filter leaves ALFA, GAMA and DELTA with the marks 1, 1, 0, which the inversion turns
        // into 0, 0, 1.
        for (int r = 0; r < dialog->cxGrid1->rowCount(); ++r) afterInvert.push_back(dialog->selectionMark(r));
        dialog->b_DesmarcarTodos->click();
        dialog->B_OK->click();
    });
    const auto chosen = dialog->Open();
    EXPECT_EQ(afterInvert, std::vector<int>({0, 0, 1}));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->isEmpty()) << "no row marked: an empty list, not nil";
}

TEST_F(MultiSelectDialogTest, MarksAreLostByANewSearchAndNeverReachTheDatabase) {
    std::vector<int> afterSearch;
    std::string statement;
    LookupDialogSession::whileShown([&] {
        // Marks all three shown rows, so DELTA returning to 0 after the search proves that the
        // marks were read again from the statement. All three names contain an A, so the search
        // itself drops no row.
        dialog->b_SelecionarTodos->click();
        dialog->Word_Search->setText("A");
        dialog->ComboBox2->setCurrentIndex(2);  // Contendo
        dialog->B_Localiza->click();
        for (int r = 0; r < dialog->cxGrid1->rowCount(); ++r) afterSearch.push_back(dialog->selectionMark(r));
        // Taken before the cancel click, while the query still holds the text composed for the
        // search, including the status condition.
        statement = dialog->Query.sqlText();
        dialog->B_Cancela->click();
    });
    EXPECT_FALSE(dialog->Open().has_value());
    EXPECT_EQ(afterSearch, std::vector<int>({1, 1, 0})) << "ALFA, GAMA, DELTA with the statement's marks";
    EXPECT_EQ(statement.find("UPDATE"), std::string::npos);
    EXPECT_NE(statement.find(" AND ATIVO = 1 "), std::string::npos) << statement;
}

TEST_F(MultiSelectDialogTest, NeitherStatusBoxAsksForOneAndKeepsTheRows) {
    int rows = -1;
    LookupDialogSession::whileShown([&] {
        // The active box is the one ticked at the start, so clearing it leaves neither. The
        // scripted dialog service records the message, and the three rows already shown stay.
        dialog->chkAtivos->setChecked(false);
        rows = dialog->cxGrid1->rowCount();
        dialog->B_Cancela->click();
    });
    dialog->Open();
    EXPECT_EQ(session.dialogs->messageTexts(), QStringList({"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"}));
    EXPECT_EQ(rows, 3);
}

TEST_F(MultiSelectDialogTest, DoubleClickMarksTheRowAndConfirms) {
    LookupDialogSession::whileShown([&] {
        dialog->cxGrid1->goToViewRow(2);  // DELTA, unmarked
        // Calls the handler directly instead of sending mouse events. DELTA joins the two rows the
        // statement had marked; it does not replace them.
        dialog->cxGrid1DBTableView1DblClick();
    });
    const auto chosen = dialog->Open();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QStringList({"ALFA", "GAMA", "DELTA"}));
}

TEST_F(MultiSelectDialogTest, SearchOnShowFindingOneRowDoesNotCloseButALaterOneDoes) {
    dialog->parametrosPesquisa.Sql = "select 0 as sel, 99 as codigo, 'UNICO' as nome from dual";
    bool shown = false;
    LookupDialogSession::whileShown([&] {
        shown = dialog->isVisible();
        // No button is clicked afterwards: the search confirming its single row is what ends the
        // modal loop, and without that Open would not return.
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);  // Localizar1: one row confirms it
    });
    const auto chosen = dialog->Open();
    EXPECT_TRUE(shown);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QStringList({"UNICO"})) << "the one row counts though unmarked";
}

// Nothing is queued with whileShown, since the statement fails before a modal loop starts. The
// failure gives an empty optional without a message, and the parameters are reset on this path
// too.
TEST_F(MultiSelectDialogTest, RejectedStatementReturnsNilWithoutShowing) {
    dialog->parametrosPesquisa.Sql = "select sel from tabela_que_nao_existe";
    EXPECT_FALSE(dialog->Open().has_value());
    EXPECT_TRUE(session.dialogs->messages.empty());
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.empty());
}

}  // namespace
