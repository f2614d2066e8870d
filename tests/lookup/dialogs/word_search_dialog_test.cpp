/*
 * Exercises the two single-choice lookup dialogs: searching by word, sorting by a column title,
 * the hidden ROWID column, the style without a search, and some of their looks. Tests that show a
 * dialog queue their keystrokes with whileShown and then call Open, which returns the chosen field
 * as a QVariant, invalid after a cancel. The statement text and the row counts are copied inside
 * the queued action, while the dialog is still at work.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QFrame>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

#include "lookup/composition/markers.h"
#include "lookup/dialogs/query_grid.h"
#include "lookup/dialogs/tf_pesquisa_global2.h"
#include "lookup/dialogs/tf_pesquisa_global5.h"
#include "lookup_dialog_session.h"

using namespace conferencia;
using conferencia::testing::kTresNomes;
using conferencia::testing::LookupDialogSession;
using lookup::pgStyle;

namespace {

// Holds just the session; each test creates its own dialog, because two dialog classes are
// covered.
class WordSearchDialogTest : public ::testing::Test {
protected:
    LookupDialogSession session;
};

TEST_F(WordSearchDialogTest, SearchFindingOneRowConfirmsItAtOnce) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    bool openAfterTwoRows = false;
    LookupDialogSession::whileShown([&] {
        LookupDialogSession::screenshot(dialog, "pesquisa_global_5");
        // Lower-case text finds the upper-case names: "alf" matches ALFA and ALFREDO, so the
        // dialog stays open, while "bet" matches BETA alone and confirms it. Field 2 of that row,
        // the name, is the result.
        dialog->Word_Search->setText("alf");
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);  // Localizar1: two rows, stays open
        openAfterTwoRows = dialog->isVisible();
        dialog->Word_Search->setText("bet");
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    });
    const QVariant chosen = dialog->Open(kTresNomes, 2, 2, 3, pgStyle::pgWordSearch);
    EXPECT_TRUE(openAfterTwoRows);
    EXPECT_EQ(chosen.toString(), "BETA");
    EXPECT_TRUE(session.errors.empty());
}

TEST_F(WordSearchDialogTest, TheTypedWordNeverEntersTheStatementText) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    // Words with a quote, a statement end, the text of a comment marker, comment delimiters and a
    // parameter's spelling, each of which would change the statement if it were pasted into it.
    const std::vector<std::string> words = {"O'Brien", "x'; drop table dual; --", "/* Clausula ORDER BY */",
                                            "*/ or 1=1 /*", ":pesquisa_palavra"};
    std::vector<std::string> statements;
    std::vector<int> rows;
    LookupDialogSession::whileShown([&] {
        for (const std::string &word : words) {
            dialog->Word_Search->setText(QString::fromStdString(word));
            // A search without a match leaves the dialog open, so one modal loop can serve all the
            // words.
            dialog->B_Localiza->click();
            statements.push_back(dialog->Query.sqlText());
            rows.push_back(dialog->DBGrid1->rowCount());
        }
        dialog->B_Cancela->click();
    });
    EXPECT_FALSE(dialog->Open(kTresNomes, 1, 2, 3, pgStyle::pgWordSearch).isValid());
    // Stops here if the queued action ended early, since the loop below indexes both the
    // statements and the words.
    ASSERT_EQ(statements.size(), words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i]);
        EXPECT_EQ(statements[i], statements[0]) << "only the bound value differs";
        EXPECT_EQ(rows[i], 0);
    }
    EXPECT_TRUE(session.errors.empty());
}

TEST_F(WordSearchDialogTest, TitleClickKeepsTheSearchAndRepeatedSearchesDoNotPileUp) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    std::string statement;
    QStringList names;
    LookupDialogSession::whileShown([&] {
        dialog->Word_Search->setText("alf");
        QTest::keyClick(dialog->Word_Search, Qt::Key_F3);  // Pesquisar1 of the window menu
        // Columns count from zero here, so 1 is the name. The click falls between two searches, so
        // the statement is composed several times before its clauses are counted.
        emit dialog->DBGrid1->titleClicked(1);
        dialog->B_Localiza->click();
        statement = dialog->Query.sqlText();
        for (int r = 0; r < dialog->DBGrid1->rowCount(); ++r)
            names << dialog->DBGrid1->model()->index(r, 1).data().toString();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Escape);
    });
    // The last argument is an initial order with stray spaces; it too must lead to a single ORDER
    // BY.
    EXPECT_FALSE(dialog->Open(kTresNomes, 1, 2, 1, pgStyle::pgWordSearch, "  CODIGO ").isValid());
    EXPECT_EQ(names, QStringList({"ALFA", "ALFREDO"}));
    // Counts the occurrences of a text in the final statement. Markers and clauses must each
    // appear once: two would mean that a search was added on top of the one before.
    const auto count = [&](const std::string &text) {
        size_t n = 0;
        for (size_t at = statement.find(text); at != std::string::npos; at = statement.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(std::string(lookup::kWhereMarker)), 1u);
    EXPECT_EQ(count(std::string(lookup::kOrderByMarker)), 1u);
    EXPECT_EQ(count("\nWHERE "), 1u);
    EXPECT_EQ(count("\nORDER BY "), 1u) << statement;
    EXPECT_LT(statement.find("\nWHERE "), statement.find("\nORDER BY ")) << statement;
}

TEST_F(WordSearchDialogTest, RowIdColumnIsHiddenAndLeftOutOfTheSearchList) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    // The quoted alias makes a constant pass for a row identifier, and the wrapping select puts it
    // in front of the code and the name.
    const std::string statement = "select 'AAAx' as \"ROWID\", codigo, nome from (" + kTresNomes + ") t";
    bool rowIdHidden = false;
    QStringList searchColumns;
    QString selected;
    LookupDialogSession::whileShown([&] {
        rowIdHidden = dialog->DBGrid1->isColumnHidden(0);
        for (int i = 0; i < dialog->ComboBox1->count(); ++i) searchColumns << dialog->ComboBox1->itemText(i);
        selected = dialog->ComboBox1->currentText();
        dialog->B_OK->click();
    });
    // Field numbers count from one and include the hidden column: default field 2 is CODIGO
    // although it comes first in the search list, and result field 1 is the ROWID value.
    const QVariant chosen = dialog->Open(statement, 1, 2, 3, pgStyle::pgWordSearch);
    EXPECT_TRUE(rowIdHidden);
    EXPECT_EQ(searchColumns.size(), 2);
    EXPECT_EQ(selected.toUpper(), "CODIGO");
    EXPECT_EQ(chosen.toString(), "AAAx") << "ResultField 1 still designates ROWID";
}

TEST_F(WordSearchDialogTest, SingleStyleHasNoSearchAndF3DoesNothing) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    // Starts as true so that the check fails if the queued action does not run.
    bool panelShown = true;
    std::string statementAfterF3;
    LookupDialogSession::whileShown([&] {
        panelShown = dialog->Panel1->isVisible() || dialog->B_Localiza->isVisible();
        // The key goes to the grid, as the search panel is hidden in this style. The statement
        // must still have no WHERE clause afterwards, and Return then confirms the first row.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        statementAfterF3 = dialog->Query.sqlText();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog->Open(kTresNomes, 2, 1, 1, pgStyle::pgSingle).toString(), "ALFA");
    EXPECT_FALSE(panelShown);
    EXPECT_EQ(statementAfterF3.find("\nWHERE "), std::string::npos);
}

TEST_F(WordSearchDialogTest, RejectedCallerStatementRaisesBeforeShowing) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    // The error leaves Open itself and reaches the caller, not the application's exception
    // handler. Nothing is queued, because no modal loop starts.
    EXPECT_ANY_THROW(dialog->Open("select nada from tabela_que_nao_existe", 1, 1, 1, pgStyle::pgWordSearch));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(WordSearchDialogTest, Dialog2ShowsASingleFoundRowWithoutConfirmingIt) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal2>();
    bool stillOpen = false;
    int rows = -1;
    QString defaultOperator;
    LookupDialogSession::whileShown([&] {
        LookupDialogSession::screenshot(dialog, "pesquisa_global_2");
        defaultOperator = dialog->ComboBox2->currentText();
        // Lower-cases both sides of the comparison: "BET" becomes "bet" and is found in "beta".
        dialog->RadioMinuscula->setChecked(true);
        dialog->Word_Search->setText("BET");
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
        stillOpen = dialog->isVisible();
        rows = dialog->DBGrid1->rowCount();
        // One row was found and the dialog is still open, so it takes a Return in the grid to
        // confirm; result field 1 is then the code 2.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    const QVariant chosen = dialog->Open(kTresNomes, 1, 2, 1, pgStyle::pgWordSearch);
    EXPECT_EQ(defaultOperator, "Contendo");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rows, 1) << "Lower(nome) against the lower-cased word";
    EXPECT_EQ(chosen.toInt(), 2);
}

}  // namespace

namespace {

TEST_F(WordSearchDialogTest, ADisabledLocalizarLooksDisabled) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    const QPalette palette = dialog->B_Localiza->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 128)) << "navy while usable";
    // A colour set for all palette groups at once would paint a disabled button navy as well, so
    // the disabled group has to match the application's own palette.
    EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText), QColor(0, 0, 128));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ButtonText),
              QApplication::palette(dialog->B_Localiza).color(QPalette::Disabled, QPalette::ButtonText));
    // Open is not called in this test; the dialog is destroyed directly, after the last look at
    // its button.
    dialog->destroyNow();
}

TEST_F(WordSearchDialogTest, Dialogs2And5SizeManyColumnsToTheirContents) {
    // Widens the three rows to four columns, one of them with a text longer than its title.
    const std::string statement = "select codigo, nome, 'uma descrição bem mais longa que o título' as descricao, "
                                  "codigo * 1000000 as valor from (" + kTresNomes + ") t";
    auto *five = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    // Stretch is the mode the test must not find, so a queued action that did not run cannot pass
    // for a success.
    QHeaderView::ResizeMode mode = QHeaderView::Stretch;
    LookupDialogSession::whileShown([&] {
        mode = five->DBGrid1->horizontalHeader()->sectionResizeMode(1);
        five->B_Cancela->click();
    });
    five->Open(statement, 2, 2, 1, pgStyle::pgSingle);
    EXPECT_EQ(mode, QHeaderView::Interactive);

    auto *two = ui::Form::create<lookup::TF_PesquisaGlobal2>();
    // Set back before the second dialog; otherwise the Interactive left by the first would satisfy
    // the check below.
    mode = QHeaderView::Stretch;
    LookupDialogSession::whileShown([&] {
        mode = two->DBGrid1->horizontalHeader()->sectionResizeMode(1);
        two->B_Cancela->click();
    });
    two->Open(statement, 2, 2, 1, pgStyle::pgSingle);
    EXPECT_EQ(mode, QHeaderView::Interactive);
    EXPECT_TRUE(session.errors.empty());
}

}  // namespace
