/*
 * Checks what F_Erro shows, and what it offers for copying, when an exception is passed to its
 * Translate method. Translate blocks while the window is modal, so each test first queues steps in
 * a ModalDriver, which runs them from a timer once the window is up; a step has to close the
 * window, or Translate would not return. The remaining tests cover an empty message, a translation
 * that fails itself, and messages whose marker leads to the inconsistency path, where F_Erro does
 * not appear.
 */
#include <QAction>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTest>

#include <stdexcept>

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "presenter_fixture.h"

using namespace conferencia;
using conferencia::testing::ModalDriver;
using conferencia::testing::PresenterTest;

namespace {

// Builds the exception without throwing it; its what() is exactly the given message.
std::exception_ptr failure(const std::string &message) { return std::make_exception_ptr(std::runtime_error(message)); }

// Closes F_Erro the way a user does: Enter in the memo.
void pressEnter(QWidget *window) {
    auto *memo = window->findChild<QPlainTextEdit *>("Memo1");
    ASSERT_NE(memo, nullptr);
    QTest::keyClick(memo, Qt::Key_Return);
    // A window that stayed open would keep the modal loop running, so it is closed here and the
    // test can end with a failure.
    if (window->isVisible()) {
        ADD_FAILURE() << "Enter did not close the window";
        window->close();
    }
}

}  // namespace

TEST_F(PresenterTest, OrdinaryFailureShowsTheTranslationAndCopiesTheTechnicalText) {
    // The code sits on the second line: only the whole message lets the server find it.
    const std::string raw = "while posting\nORA-20001: Saldo insuficiente\nORA-06512: at line 1";
    ModalDriver driver;
    // Runs inside the Translate call below, before that call returns, so it sees the window as the
    // user would.
    driver.steps.push_back([&](QWidget *window) {
        EXPECT_EQ(window, erro.data());
        // Memo1 can report the focus only in an active window, so activation is awaited first.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_TRUE(erro->Memo1->hasFocus());
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(window->size(), QSize(479, 208));
        // Only the sentence of the ORA-20001 line remains: the line before it, the code itself and
        // the ORA-06512 line are gone.
        EXPECT_EQ(erro->Memo1->toPlainText(), "Saldo insuficiente");
        conferencia::testing::saveScreenshot(window, "F_Erro");
        erro->Copiarinformaestcnicas1->trigger();
        QTest::keyClick(erro->Memo1, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible()) << "Esc does nothing";
        pressEnter(window);
    });
    erro->Translate(nullptr, failure(raw));
    EXPECT_EQ(driver.shown, std::vector<QString>{"F_Erro"});
    EXPECT_FALSE(erro->isVisible()) << "Enter closed the window";
    ASSERT_EQ(dialogs->clipboard.size(), 1u);
    // The headings and the displayed text end in CRLF, but the technical message goes in as it
    // came, with its own single line feeds.
    EXPECT_EQ(dialogs->clipboard[0], QString::fromStdString("****** Mensagem Exibida ******\r\nSaldo insuficiente\r\n\r\n"
                                                            "****** Mensagem Técnica ******\r\n" + raw + "\r\n"));

    // A second failure replaces both texts.
    driver.steps.push_back([&](QWidget *window) {
        EXPECT_EQ(erro->Memo1->toPlainText(), "Outro problema");
        erro->Copiarinformaestcnicas1->trigger();
        erro->SpeedButton1->click();
        EXPECT_FALSE(window->isVisible());
    });
    erro->Translate(nullptr, failure("ORA-20002: Outro problema"));
    ASSERT_EQ(dialogs->clipboard.size(), 2u);
    EXPECT_EQ(dialogs->clipboard[1], "****** Mensagem Exibida ******\r\nOutro problema\r\n\r\n"
                                     "****** Mensagem Técnica ******\r\nORA-20002: Outro problema\r\n");
}

TEST_F(PresenterTest, DatabaseErrorsArriveWithTheirContextLines) {
    // The context line becomes part of what(), and the technical text must carry it unchanged.
    const db::DbError error = db::DbError::server(942, "table or view does not exist", {"while executing select x"});
    ModalDriver driver;
    driver.steps.push_back([&](QWidget *) { erro->SpeedButton1->click(); });
    // The error is copied by its declared type DbError, so nothing of it is lost on the way to
    // Translate.
    erro->Translate(nullptr, std::make_exception_ptr(error));
    EXPECT_EQ(erro->mensagemTecnica(), QString::fromUtf8(error.what()));
    EXPECT_TRUE(erro->mensagemTecnica().contains("while executing select x"));
    EXPECT_FALSE(erro->Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(erro->Memo1->toPlainText().contains("ORA-00942")) << "the user reads the server's sentence";
}

// An exception without text still opens the window, once, so a failure does not pass unnoticed.
TEST_F(PresenterTest, EmptyTranslationShowsAnEmptyMemo) {
    ModalDriver driver;
    driver.steps.push_back([&](QWidget *) {
        EXPECT_EQ(erro->Memo1->toPlainText(), "");
        erro->SpeedButton1->click();
    });
    erro->Translate(nullptr, failure(""));
    EXPECT_EQ(driver.shown.size(), 1u);
}

TEST_F(PresenterTest, FailingTranslationLeavesTheMemoAndPassesTheFailureOn) {
    ModalDriver driver;
    driver.steps.push_back([&](QWidget *) { erro->SpeedButton1->click(); });
    // A successful round first, so that the memo holds a known text to compare with after the
    // failure.
    erro->Translate(nullptr, failure("ORA-20001: Primeira"));
    ASSERT_EQ(erro->Memo1->toPlainText(), "Primeira");

    module->Database1().close();
    // Translating needs the database, and this path cannot be opened, so the next Translate raises
    // an error of its own.
    module->Database1().setParams(db::ConnectionParams({"SERVER NAME=/nonexistent/folder/x.db"}));
    EXPECT_ANY_THROW(erro->Translate(nullptr, failure("ORA-20001: Segunda")));
    EXPECT_EQ(erro->Memo1->toPlainText(), "Primeira");
    // The technical text already belongs to the second failure while the memo still shows the
    // first, so it is stored before the translation is attempted.
    EXPECT_EQ(erro->mensagemTecnica(), "ORA-20001: Segunda");
    EXPECT_EQ(driver.shown.size(), 1u) << "the window is not shown again";

    // Through the application's dispatch the new failure reaches the default box.
    app->dispatch(nullptr, [] { throw std::runtime_error("ORA-20001: Terceira"); });
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(driver.shown.size(), 1u);
}

// The marker may stand anywhere in the message, but upper and lower case must match exactly.
TEST_F(PresenterTest, OnlyTheExactMarkerTakesTheInconsistencyPath) {
    struct Case {
        const char *name;
        std::string message;
        bool inconsistencyPath;
    };
    const Case cases[] = {
        {"at the start", "CTB_ONLINE: nada pendente", true},
        {"in the middle", "ORA-20100: falha CTB_ONLINE na contabilização", true},
        {"at the end", "linha um\nlinha dois CTB_ONLINE", true},
        {"lower case", "ORA-20100: ctb_online: nada pendente", false},
        {"mixed case", "Ctb_Online", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new trace for each case starts with an empty list, so statements of an earlier case
        // cannot satisfy the check.
        conferencia::testing::StatementTrace trace(nativeDb());
        ModalDriver driver;
        // No step is queued for the inconsistency path, so a modal window there would be reported
        // by the driver as unexpected.
        if (!c.inconsistencyPath) driver.steps.push_back([&](QWidget *) { erro->SpeedButton1->click(); });
        erro->Translate(nullptr, failure(c.message));
        // Carries out pending window deletions while the trace and the driver of this case still
        // exist.
        flushDeletes();
        EXPECT_EQ(trace.find("SRV_CTB_PENDENTES") >= 0, c.inconsistencyPath);
        EXPECT_EQ(driver.shown.size(), c.inconsistencyPath ? 0u : 1u);
        if (!c.inconsistencyPath) {
            EXPECT_EQ(erro->mensagemTecnica(), QString::fromStdString(c.message));
        }
    }
}
