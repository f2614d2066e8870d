#include <QAction>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTest>

#include <sqlite3.h>

#include <stdexcept>

#include "data/host_handoff.h"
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
    driver.steps.push_back([&](QWidget *window) {
        EXPECT_EQ(window, erro.data());
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_TRUE(erro->Memo1->hasFocus());
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(window->size(), QSize(479, 208));
        EXPECT_EQ(erro->Memo1->toPlainText(), "Saldo insuficiente");
        conferencia::testing::saveScreenshot(window, "F_Erro");
        erro->Copiarinformaestcnicas1->trigger();
        pressEnter(window);
    });
    erro->Translate(nullptr, failure(raw));
    EXPECT_EQ(driver.shown, std::vector<QString>{"F_Erro"});
    EXPECT_FALSE(erro->isVisible()) << "Enter closed the window";
    ASSERT_EQ(dialogs->clipboard.size(), 1u);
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

TEST_F(PresenterTest, EnterAndEscCloseTheWindowAsOkDoes) {
    const struct {
        const char *name;
        Qt::Key key;
    } cases[] = {{"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Esc", Qt::Key_Escape}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        driver.steps.push_back([&](QWidget *window) {
            // Keys reach the window's shortcuts once it is active, as for a
            // person in front of it; a loaded machine activates it late.
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            QTest::keyClick(erro->Memo1, c.key);
            if (window->isVisible()) {
                ADD_FAILURE() << "the key did not close the window";
                window->close();
            }
        });
        erro->Translate(nullptr, failure("ORA-20001: Primeira"));
        EXPECT_EQ(driver.shown.size(), 1u);
        EXPECT_EQ(erro->result(), QDialog::Accepted) << "closed as by \"&OK\"";
    }
}

// The host's handle was refused: the connection is closed, with a parameter
// list naming a database that exists. The user reads the refusal itself,
// and nothing logs in to word it.
TEST_F(PresenterTest, WithoutAnOpenConnectionTheMessageShowsAsItIsAndNothingLogsIn) {
    module->Database1().close();
    module->Database1().setParams(data::TDataModule_Library::designTimeParams(conferencia::testing::demoFixture().settings));
    std::exception_ptr refused;
    try {
        data::attachToHost(*module, nullptr);
    } catch (...) {
        refused = std::current_exception();
    }
    ASSERT_TRUE(refused);
    ASSERT_FALSE(module->Database1().connected());

    const struct {
        const char *name;
        std::exception_ptr error;
        QString shown;
    } cases[] = {
        {"the refused handle", refused,
         QStringLiteral("Identificador de conexão com o banco de dados inválido: não foi preenchido por um sistema que "
                        "segue o contrato da biblioteca (conferencia.h)")},
        {"a message of ours", failure("A extensão do servidor não está carregada"),
         QStringLiteral("A extensão do servidor não está carregada")},
        {"an ORA code stays as it is", failure("ORA-20001: Saldo insuficiente"),
         QStringLiteral("ORA-20001: Saldo insuficiente")},
        {"the inconsistency marker: nothing to record", failure("ORA-20100: CTB_ONLINE: 2 inconsistência(s)"),
         QStringLiteral("ORA-20100: CTB_ONLINE: 2 inconsistência(s)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        driver.steps.push_back([&](QWidget *) {
            EXPECT_EQ(erro->Memo1->toPlainText(), c.shown);
            erro->SpeedButton1->click();
        });
        erro->Translate(nullptr, c.error);
        flushDeletes();
        EXPECT_EQ(driver.shown, std::vector<QString>{"F_Erro"});
        EXPECT_EQ(erro->mensagemTecnica(), c.shown);
        EXPECT_EQ(reportWindowsAlive(), 0);
        EXPECT_FALSE(module->Database1().connected()) << "no login happened";
    }

    // Through the application's dispatch, as a failing event handler reaches it.
    ModalDriver driver;
    driver.steps.push_back([&](QWidget *) {
        EXPECT_EQ(erro->Memo1->toPlainText(), "Falha ao exportar");
        erro->SpeedButton1->click();
    });
    app->dispatch(nullptr, [] { throw std::runtime_error("Falha ao exportar"); });
    EXPECT_EQ(driver.shown, std::vector<QString>{"F_Erro"});
    EXPECT_TRUE(dialogs->messages.empty()) << "no plain box for a failed translation";
    EXPECT_FALSE(module->Database1().connected());
}

namespace {
void failingFunction(sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_error(context, "falhou", -1); }
}  // namespace

// The host's connection lacks the server's translation, or it fails there:
// the user reads the message as it is, on the same connection.
TEST_F(PresenterTest, WithoutTheServersTranslationTheMessageShowsAsItIs) {
    const struct {
        const char *name;
        void (*function)(sqlite3_context *, int, sqlite3_value **);  // nullptr: removed
    } cases[] = {{"function removed", nullptr}, {"function failing", failingFunction}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sqlite3_create_function_v2(nativeDb(), "SRV_MENSAGEM_ERRO", 1, SQLITE_UTF8, nullptr, c.function,
                                             nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const std::string raw = "while posting\nORA-20001: Saldo insuficiente";
        ModalDriver driver;
        driver.steps.push_back([&](QWidget *) {
            EXPECT_EQ(erro->Memo1->toPlainText(), QString::fromStdString(raw));
            erro->Copiarinformaestcnicas1->trigger();
            erro->SpeedButton1->click();
        });
        EXPECT_NO_THROW(erro->Translate(nullptr, failure(raw)));
        EXPECT_EQ(driver.shown, std::vector<QString>{"F_Erro"});
        EXPECT_TRUE(module->Database1().attached()) << "still the host's connection";
        ASSERT_FALSE(dialogs->clipboard.empty());
        EXPECT_EQ(dialogs->clipboard.back(),
                  "****** Mensagem Exibida ******\r\nwhile posting\r\nORA-20001: Saldo insuficiente\r\n\r\n"
                  "****** Mensagem Técnica ******\r\nwhile posting\nORA-20001: Saldo insuficiente\r\n");
    }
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
