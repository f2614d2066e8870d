#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "forms/base/C_Consult_Form5.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "demo_fixture.h"
#include "qt_test_application.h"
#include "platform/text/number_text.h"

using namespace conferencia;
using conferencia::testing::ScriptedApplication;

namespace {

// A window of the kind the system builds on TF_Single_Form5: two fields, a
// memo and a data-aware grid, in that tab order.
class FieldsWindow : public forms::TF_Single_Form5 {
public:
    // Qt's default tab order follows the order in which the widgets are created, so these lines
    // fix where Enter goes next. All of them are children of body() and are destroyed with it.
    FieldsWindow() {
        auto *layout = new QVBoxLayout(body());
        first = new QLineEdit(body());
        second = new QLineEdit(body());
        memo = new QPlainTextEdit(body());
        grid = new ui::DBGrid(body());
        // The casts give the braced list a single element type, without which it could not be
        // deduced.
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(memo), static_cast<QWidget *>(grid)})
            layout->addWidget(w);
    }
    // Counts the call and then lets the base class do the closing. The tests use the count to see
    // that Esc arrives at this override and does not bypass it.
    void B_SairClick() override {
        ++sairClicks;
        TF_Single_Form5::B_SairClick();
    }
    QLineEdit *first;
    QLineEdit *second;
    QPlainTextEdit *memo;
    ui::DBGrid *grid;
    int sairClicks = 0;
};

// Focus checks are reliable only once the window is active, and activation may come later than the
// request. A failed assertion here leaves only this helper; the calling test records the failure
// and continues.
void showActive(QWidget *window) {
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Holds the connection to the demo database for the length of a test. It must be declared before
// any query, so that it is destroyed after it.
class DemoConnection {
public:
    DemoConnection() : database_("Data_Base") {
        const auto &f = conferencia::testing::demoFixture();
        database_.setParams(db::ConnectionParams({"SERVER NAME=" + f.databasePath, "USER NAME=demo",
                                                  "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
    }

private:
    db::Database database_;
};

// The grid keeps using the query passed to setQuery(), so the query is a member and outlives the
// window that TearDown destroys.
class SingleFormTest : public ::testing::Test {
protected:
    ScriptedApplication s;
    DemoConnection connection;
    db::Query query;
    FieldsWindow *window = nullptr;

    void SetUp() override {
        window = ui::Form::create<FieldsWindow>();
        query.setSqlText("select CODIGO_EMPRESA, RAZAO_SOCIAL from NORVA_FIS.EMPRESA");
        query.open();
        window->grid->setQuery(&query);
        showActive(window);
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that failed, when the window may not have been created.
        if (window) window->destroyNow();
    }
};

// Key_Return is the main key and Key_Enter the one on the numeric keypad; both must move the
// focus.
TEST_F(SingleFormTest, EnterInAFieldMovesOnAndTheFieldNeverSeesIt) {
    // The edit emits returnPressed when it handles the key itself, so a count of zero shows that
    // the window took the key first.
    QSignalSpy returns(window->first, &QLineEdit::returnPressed);
    window->first->setFocus();
    QTest::keyClick(window->first, Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), window->second);
    EXPECT_EQ(returns.size(), 0);
    QTest::keyClick(window->second, Qt::Key_Enter);
    EXPECT_EQ(window->focusWidget(), window->memo);
}

// Here the key has to get through to the control. If the window moved the focus instead, the text
// would stay a and the focus would be on the grid.
TEST_F(SingleFormTest, EnterInAMemoStartsANewLineAndKeepsTheFocus) {
    window->memo->setFocus();
    QTest::keyClicks(window->memo, "a");
    QTest::keyClick(window->memo, Qt::Key_Return);
    QTest::keyClicks(window->memo, "b");
    EXPECT_EQ(window->memo->toPlainText(), "a\nb");
    EXPECT_EQ(window->focusWidget(), window->memo);
}

// The query has two columns, so the selected index goes from 0 to 1 and then back to 0 while the
// focus stays in the grid.
TEST_F(SingleFormTest, EnterInTheGridSelectsTheNextColumnAndWrapsAfterTheLast) {
    window->grid->setFocus();
    window->grid->setCurrentIndex(window->grid->queryModel()->index(0, 0));
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_EQ(window->grid->selectedIndex(), 1);
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_EQ(window->grid->selectedIndex(), 0) << "after the last column comes the first";
    EXPECT_EQ(window->focusWidget(), window->grid);
}

TEST_F(SingleFormTest, EnterWithoutAnActiveControlGivesTheFocusToTheFirstField) {
    // With the focus cleared, the key is sent to the window itself, as no child is there to
    // receive it.
    if (QWidget *w = window->focusWidget()) w->clearFocus();
    ASSERT_EQ(window->focusWidget(), nullptr);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), window->first);
}

TEST_F(SingleFormTest, EscInAnyFieldDoesWhatTheCloseButtonDoes) {
    for (QWidget *field : {static_cast<QWidget *>(window->second), static_cast<QWidget *>(window->memo),
                           static_cast<QWidget *>(window->grid)}) {
        // Closing hides the window without destroying it, so the same object is shown again for
        // each field and its counter reaches 3.
        showActive(window);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible()) << field->metaObject()->className();
    }
    EXPECT_EQ(window->sairClicks, 3) << "Esc goes through the descendant's own close handling";
}

TEST_F(SingleFormTest, EnterReachesDialogsOpenedFromTheWindow) {
    // A message box and a dialog with a default button, both children of the
    // window: Enter is theirs, the window's key preview leaves it alone.
    auto box = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Data Inicial não pode ser posterior a Data Final !"),
                               QMessageBox::Ok, window);
    // exec() blocks in an event loop of its own. A timer of zero fires inside that loop, when the
    // box is already up.
    QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
    // Ends the box with -1 if Enter had no effect, so the test fails on the result instead of
    // hanging. The box is the timer's context object, so the call is dropped if the box is
    // destroyed earlier.
    QTimer::singleShot(2000, box, [box] { box->done(-1); });
    EXPECT_EQ(box->exec(), QMessageBox::Ok);

    auto dialog = new QDialog(window);
    auto *edit = new QLineEdit(dialog);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // Enter in the edit presses the dialog's default button, Ok, whose accepted signal is
    // connected to accept(). The chain breaks if the window behind takes the key, and then the
    // timer below ends the dialog.
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTimer::singleShot(2000, dialog, [dialog] { dialog->done(-1); });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_TRUE(window->isVisible());
    // A count of zero shows that no key meant for a dialog was also taken as a wish to close the
    // window.
    EXPECT_EQ(window->sairClicks, 0);
}

TEST_F(SingleFormTest, EscWithAListDroppedDownClosesTheListNotTheWindow) {
    auto *combo = new QComboBox(window->body());
    combo->addItems({QStringLiteral("um"), QStringLiteral("dois")});
    combo->show();
    combo->setFocus();
    combo->showPopup();
    // The list lives in a top-level window separate from the combo box, so its visibility can be
    // checked apart from that of the form.
    QWidget *popup = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    // Lets pending events run, so that the list has finished closing before its state is read.
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->sairClicks, 0);
    // The same key now goes to the combo box itself, and with no list open it must reach the
    // window's close handling.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible()) << "with the list closed Esc is the window's again";
}

TEST_F(SingleFormTest, EscEndsAModalDisplay) {
    // SetUp has already shown the window without modality, so it is hidden before being shown as a
    // modal one.
    window->hide();
    // showModal() returns only when the window closes, so the key has to be queued beforehand.
    QTimer::singleShot(0, window, [this] {
        window->first->setFocus();
        QTest::keyClick(window->first, Qt::Key_Escape);
    });
    EXPECT_EQ(window->showModal(), QDialog::Rejected);
    EXPECT_EQ(window->sairClicks, 1);
}

TEST(BaseWindowLayout, ToolBarStripAndButtons) {
    ScriptedApplication s;
    auto *window = ui::Form::create<forms::TF_Consult_Form5>();
    window->show();
    EXPECT_EQ(window->windowTitle(), "F_Consult_Form5");
    EXPECT_EQ(window->Panel_ToolBar->height(), 37);
    EXPECT_EQ(window->B_Sair->text(), "&Sair");
    EXPECT_EQ(window->B_Sair->toolTip(), "Fechar a janela");
    EXPECT_EQ(window->B_Sair->size(), QSize(65, 26));
    const QWidget *buttons[] = {window->B_Sair, window->ToolButton1, window->B_Localiza, window->b_detalhe,
                                window->b_imprime};
    // Each left edge follows from the widths before it: 1 plus 65 gives 66, the 8 pixels up to 74
    // belong to ToolButton1, and steps of 65 lead to 139 and 204.
    const int lefts[] = {1, 66, 74, 139, 204};
    for (size_t i = 0; i < std::size(lefts); ++i) EXPECT_EQ(buttons[i]->x(), lefts[i]) << i;
    EXPECT_FALSE(window->b_grafico->isVisible());
    window->b_detalhe->hide();
    window->b_imprime->hide();
    s.application->processMessages();
    // Qt recomputes layouts lazily. Activating the outer one and then the tool bar's own makes x()
    // reflect the hidden buttons at once.
    window->layout()->activate();
    window->ToolBar1->layout()->activate();
    EXPECT_EQ(window->B_Localiza->x(), 74) << "hiding buttons to its right moves nothing";
    window->destroyNow();
}

TEST(BaseWindowLayout, LocalizarClearsTheActiveControl) {
    ScriptedApplication s;
    auto *window = ui::Form::create<forms::TF_Consult_Form5>();
    auto *field = new QLineEdit(window->body());
    showActive(window);
    field->setFocus();
    ASSERT_EQ(window->focusWidget(), field);
    // A click made by code does not move the focus by itself, so the cleared focus must come from
    // the button's handler.
    window->B_Localiza->click();
    EXPECT_EQ(window->focusWidget(), nullptr);
    window->destroyNow();
}

// CliqueTitulo on a grid over the demo database.
class CliqueTituloTest : public ::testing::Test {
protected:
    ScriptedApplication s;
    DemoConnection connection;
    db::Query query;
    forms::TF_Consult_Form5 *window = nullptr;
    ui::DBGrid *grid = nullptr;
    // Messages of the exceptions that reached the application's handler. An empty list after a
    // click means that the click raised nothing.
    std::vector<QString> presented;

    void SetUp() override {
        s.application->setExceptionHandler([this](QObject *, std::exception_ptr e) {
            presented.push_back(ui::exceptionMessage(e));
            EXPECT_FALSE(s.dialogs->busyCursorShown()) << "the cursor is restored before the presenter runs";
        });
        window = ui::Form::create<forms::TF_Consult_Form5>();
        grid = new ui::DBGrid(window->body());
        grid->setQuery(&query);
        window->bindTitleClick(grid);
    }
    void TearDown() override { window->destroyNow(); }

    // Binds minimo only when the text names it, so tests with and without a parameter share this
    // helper. The grid is refreshed after the open to show the new rows.
    void open(std::vector<std::string> lines) {
        query.setSql(std::move(lines));
        if (query.hasParam("minimo")) query.bindFloat("minimo", 2);
        query.open();
        grid->refresh();
    }
    // Finds the column by field name and emits the signal a click on its title would send, so no
    // mouse position is needed. An unknown name is recorded as a failure.
    void clickTitle(const char *field) {
        for (int c = 0; c < grid->fieldColumnCount(); ++c)
            if (grid->fieldName(c) == field) {
                emit grid->horizontalHeader()->sectionClicked(c);
                return;
            }
        ADD_FAILURE() << "no column " << field;
    }
    // Walks the same query the grid shows, so it leaves that query's cursor at the end. The values
    // come back as text.
    std::vector<std::string> column(int c) {
        std::vector<std::string> values;
        for (query.first(); !query.eof(); query.next()) values.push_back(query.field(c).asString());
        return values;
    }
    // The smaller of n and the line count keeps the start from falling before the first line:
    // asking for 5 of 2 lines returns both.
    std::vector<std::string> tail(size_t n) {
        const auto &l = query.sql();
        return {l.end() - static_cast<std::ptrdiff_t>(std::min(n, l.size())), l.end()};
    }
};

const std::string kSelect = "select CODIGO_EMPRESA, RAZAO_SOCIAL from NORVA_FIS.EMPRESA";
// These two texts must equal the marker lines that a title click writes and looks for, character
// by character.
const std::string kWhere = "/* Clausula WHERE */";
const std::string kOrder = "/* Clausula ORDER BY */";

TEST_F(CliqueTituloTest, WithoutMarkersTheClickAppendsThreeLinesThenOnlyTheClauseChanges) {
    open({kSelect, "where CODIGO_EMPRESA >= :minimo"});
    clickTitle("RAZAO_SOCIAL");
    EXPECT_EQ(query.sql(), (std::vector<std::string>{kSelect, "where CODIGO_EMPRESA >= :minimo", kWhere, kOrder,
                                                     "ORDER BY \"RAZAO_SOCIAL\""}));
    ASSERT_TRUE(query.active());
    auto names = column(1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const auto &code : column(0)) EXPECT_GE(conferencia::text::parseNumber(code).value(), 2) << "the bound minimum survived";
    EXPECT_EQ(grid->queryModel()->rowCount(), static_cast<int>(query.recordCount()));

    clickTitle("CODIGO_EMPRESA");
    EXPECT_EQ(query.sql().size(), 5u) << "the WHERE marker is not added twice";
    EXPECT_EQ(tail(1), std::vector<std::string>{"ORDER BY \"CODIGO_EMPRESA\""});
    EXPECT_TRUE(presented.empty());
    EXPECT_FALSE(s.dialogs->busyCursorShown());
    EXPECT_EQ(s.dialogs->busyCursorPushes, 2);
}

TEST_F(CliqueTituloTest, TheLastMarkerLineCountsAndWhatFollowsItGoes) {
    open({kSelect, kWhere, "-- " + kOrder + " in a comment", kOrder, "ORDER BY 2 desc", "-- anything"});
    clickTitle("CODIGO_EMPRESA");
    EXPECT_EQ(query.sql(), (std::vector<std::string>{kSelect, kWhere, "-- " + kOrder + " in a comment", kOrder,
                                                     "ORDER BY \"CODIGO_EMPRESA\""}));
    auto codes = column(0);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end(),
                               [](auto &a, auto &b) { return conferencia::text::parseNumber(a) < conferencia::text::parseNumber(b); }));
}

// The statement then has two ORDER BY clauses and cannot be opened. The query stays closed and the
// grid shows no rows instead of the old ones, yet the rewritten text is kept.
TEST_F(CliqueTituloTest, AnOwnOrderByGetsASecondOneThatTheServerRejects) {
    open({kSelect + " order by 1"});
    clickTitle("RAZAO_SOCIAL");
    ASSERT_EQ(presented.size(), 1u) << "the failure reaches the presenter";
    EXPECT_FALSE(query.active());
    EXPECT_FALSE(s.dialogs->busyCursorShown());
    EXPECT_EQ(tail(3), (std::vector<std::string>{kWhere, kOrder, "ORDER BY \"RAZAO_SOCIAL\""}))
        << "the new lines stay for the next click";
    EXPECT_EQ(grid->queryModel()->rowCount(), 0);
}

TEST_F(CliqueTituloTest, AQuoteInTheFieldNameIsDoubled) {
    // Within a quoted SQL identifier two quotes stand for one, so the column is named A"B. The
    // click must double the quote again, or the identifier would end after the A.
    open({"select CODIGO_EMPRESA as \"A\"\"B\" from NORVA_FIS.EMPRESA"});
    clickTitle("A\"B");
    EXPECT_EQ(tail(1), std::vector<std::string>{"ORDER BY \"A\"\"B\""});
    EXPECT_TRUE(presented.empty()) << (presented.empty() ? "" : presented[0].toStdString());
}

}  // namespace

namespace {

// A consultation base window as a user sees it, saved as a picture when
// CONFERENCIA_SCREENSHOT_DIR names a folder.
TEST(BaseWindowLook, ConsultationWindowRendersItsStripAndButtons) {
    ScriptedApplication s;
    DemoConnection connection;
    db::Query query;
    query.setSqlText("select CODIGO_EMPRESA, RAZAO_SOCIAL from NORVA_FIS.EMPRESA");
    query.open();
    auto *window = ui::Form::create<forms::TF_Consult_Form5>();
    window->setWindowTitle("Consulta Conferência Financeira");
    auto *layout = new QVBoxLayout(window->body());
    auto *grid = new ui::DBGrid(window->body());
    grid->setQuery(&query);
    layout->addWidget(grid);
    window->resize(560, 260);
    window->show();
    const QImage image = window->grab().toImage();
    // Row 10 lies within the strip, which is 37 pixels high.
    EXPECT_EQ(image.pixelColor(200, 10), QColor(Qt::white)) << "the tool-bar strip is white";
    if (const char *folder = std::getenv("CONFERENCIA_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(folder) + "/TF_Consult_Form5.png");
    // Destroyed by hand while the query is still alive, because the grid refers to it.
    window->destroyNow();
}

}  // namespace
