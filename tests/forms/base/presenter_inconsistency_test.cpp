/*
 * Passes a CTB_ONLINE failure to erro->Translate and checks what follows, in order: a recording
 * block (SRV_CTB_PENDENTES), a modal window listing the recorded rows, then a clearing block
 * (SRV_CTB_LIMPA). Most of the tests break a stage by replacing an SQL function on the same SQLite
 * connection or by adding a trigger, then check which later stages still run and which exception
 * comes out of Translate. StatementTrace gives the order of statements and ModalDriver the windows
 * shown. reportWindowsAlive is read after flushDeletes, because the window may be waiting for a
 * deferred deletion.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

#include <stdexcept>

#include "data/session_routines.h"
#include "forms/base/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/grid/result_grid.h"
#include "presenter_fixture.h"

using namespace conferencia;
using conferencia::testing::ModalDriver;
using conferencia::testing::PresenterTest;
using conferencia::testing::StatementTrace;

namespace {

long long inconsistencyRows(conferencia::testing::HostSession &host) {
    return host.count("select count(*) from norva_fis.inconsistencia_contabilizacao");
}

// The dialect's SUBSTR that refuses once `failing` is set; otherwise SQLite's own rule
// for the (text, 1, n) calls the window's statement makes.
void gatedSubstr(sqlite3_context *context, int, sqlite3_value **argv) {
    // The flag is read through the user-data pointer on every call, so a test can switch the
    // refusal on or off after the function has been registered.
    if (*static_cast<bool *>(sqlite3_user_data(context))) {
        sqlite3_result_error(context, "ORA-00904: consulta recusada pelo teste", -1);
        return;
    }
    const unsigned char *text = sqlite3_value_text(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const std::string s(reinterpret_cast<const char *>(text));
    const int count = sqlite3_value_int(argv[2]);
    size_t end = 0;
    // Counts characters, not bytes: after each lead byte, the UTF-8 continuation bytes (top bits
    // 10) are skipped. For "João" and a count of 3, end goes 1, 2, then 4, because ã takes two
    // bytes, and the result is "Joã".
    for (int chars = 0; end < s.size() && chars < count; ++chars)
        for (++end; end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80; ++end) {
        }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because the substr
    // temporary is gone after this statement.
    sqlite3_result_text(context, s.substr(0, end).c_str(), static_cast<int>(end), SQLITE_TRANSIENT);
}

// Takes the place of SRV_CTB_LIMPA in the last test; its text differs from gatedSubstr's, so the
// test can tell which of the two errors arrived.
void refuse(sqlite3_context *context, int, sqlite3_value **) {
    sqlite3_result_error(context, "ORA-20998: limpeza recusada pelo teste", -1);
}

}  // namespace

TEST_F(PresenterTest, PostingFailureListsTheRecordedInconsistenciesThenClearsThem) {
    host->run("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;");
    // Raised before the trace starts, so the posting's own statements do not take part in the
    // positions compared below.
    const std::exception_ptr error = postingFailure();
    StatementTrace trace(nativeDb());
    ModalDriver driver;
    long long rowsWhileShown = 0;
    // Runs while Translate is still inside the modal window, so the rows are counted after the
    // recording and before the clearing.
    driver.steps.push_back([&](QWidget *window) {
        auto *report = qobject_cast<forms::TF_ProcessarContabilizacaoInconsistencia *>(window);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->windowTitle(), "Inconsistências Contábeis");
        rowsWhileShown = inconsistencyRows(*host);
        EXPECT_EQ(report->cxGrid1->visibleRowCount(), rowsWhileShown);
        EXPECT_EQ(report->cxGrid1->footerText(0), QString("Total:%1").arg(rowsWhileShown));
        EXPECT_EQ(report->sEmpresaContabil, QString::fromStdString(data::NomeEmpresa(1)));
        // A plain table: no band row above the headers, and the description
        // reaches the right edge.
        grid::ResultGrid *g = report->cxGrid1;
        EXPECT_LE(g->view()->horizontalHeader()->mapTo(g, QPoint()).y(), 1) << "headers at the top";
        QHeaderView *header = g->view()->horizontalHeader();
        EXPECT_EQ(header->sectionPosition(5) + header->sectionSize(5), header->viewport()->width());
        EXPECT_GT(header->sectionSize(5), 146) << "wider than the grid's default";
        conferencia::testing::saveScreenshot(report, "F_ProcessarContabilizacaoInconsistencia");
        QTest::keyClick(report->cxGrid1->view(), Qt::Key_Escape);  // Esc is "&Sair"
    });
    erro->Translate(nullptr, error);
    flushDeletes();
    EXPECT_EQ(driver.shown, std::vector<QString>{"F_ProcessarContabilizacaoInconsistencia"});
    // Without this, an empty table would satisfy the grid and footer comparisons above as 0
    // against 0.
    EXPECT_GT(rowsWhileShown, 0);
    EXPECT_EQ(reportWindowsAlive(), 0) << "released after Esc";
    EXPECT_EQ(inconsistencyRows(*host), 0) << "the clearing block ran";
    const int recording = trace.find("SRV_CTB_PENDENTES");
    const int clearing = trace.find("SRV_CTB_LIMPA");
    // find gives -1 for a text that is absent, so this must hold first; otherwise any clearing
    // position would count as later than a recording that did not run.
    ASSERT_GE(recording, 0);
    EXPECT_GT(clearing, recording);
}

TEST_F(PresenterTest, NoInconsistenciesShowNothingYetBothBlocksRunInOrder) {
    StatementTrace trace(nativeDb());
    ModalDriver driver;
    // The exception is made by hand and no posting takes place, so the path is taken on the
    // message text while there are no rows to list.
    erro->Translate(nullptr, std::make_exception_ptr(std::runtime_error("ORA-20100: CTB_ONLINE: nada")));
    flushDeletes();
    EXPECT_TRUE(driver.shown.empty());
    EXPECT_EQ(reportWindowsAlive(), 0);
    const int recording = trace.find("SRV_CTB_PENDENTES");
    ASSERT_GE(recording, 0);
    EXPECT_GT(trace.find("SRV_CTB_LIMPA"), recording);
    EXPECT_EQ(trace.find("Mensagem_erro"), -1) << "no translation on this path";
}

TEST_F(PresenterTest, FailingReportQueryStillReleasesTheWindowAndClears) {
    struct Case {
        const char *name;
        int failFromOpening;  // 1: when the window opens it, 2: when the presenter reopens it
    };
    for (const Case c : {Case{"at creation", 1}, Case{"at reopening", 2}}) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, because the previous round ends with the inconsistency table
        // empty.
        const std::exception_ptr error = postingFailure();
        bool failing = false;
        // Registering the same name, argument count and encoding replaces the function on this
        // connection, so the report query meets the gated one.
        ASSERT_EQ(sqlite3_create_function_v2(nativeDb(), "ORA_SUBSTR", 3, SQLITE_UTF8, &failing, gatedSubstr, nullptr,
                                             nullptr, nullptr),
                  SQLITE_OK);
        int openings = 0;
        StatementTrace trace(nativeDb());
        // The report query is recognised by the 250 in its text, and the flag is set as the
        // statement starts, before its rows are computed. With failFromOpening 2, the first
        // opening leaves openings at 1 and succeeds; the second raises it to 2 and fails. With 1,
        // the first already fails.
        trace.onStatement = [&](const std::string &sql) {
            if (sql.find("250") != std::string::npos && ++openings >= c.failFromOpening) failing = true;
        };
        ModalDriver driver;
        try {
            erro->Translate(nullptr, error);
            ADD_FAILURE() << "the failure passes on";
        } catch (const std::exception &e) {
            EXPECT_NE(std::string(e.what()).find("consulta recusada"), std::string::npos) << e.what();
        }
        // Both hooks are off before more statements run, so openings keeps the number that
        // Translate produced.
        failing = false;
        trace.onStatement = nullptr;
        flushDeletes();
        EXPECT_EQ(openings, c.failFromOpening);
        EXPECT_TRUE(driver.shown.empty());
        EXPECT_EQ(reportWindowsAlive(), 0);
        EXPECT_GE(trace.find("SRV_CTB_LIMPA"), 0) << "the clearing block ran";
        EXPECT_EQ(inconsistencyRows(*host), 0);
    }
}

TEST_F(PresenterTest, FailingRecordingBlockCreatesNoWindowAndClearsNothing) {
    const std::exception_ptr error = postingFailure();
    // RAISE(ABORT) fails the insert with this message, so the recording stage breaks before there
    // is anything to show. The native statement writes the table name with a double underscore
    // where the dialect text uses a dot.
    execNative("CREATE TEMP TRIGGER recusa_gravacao BEFORE INSERT ON NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO "
               "BEGIN SELECT RAISE(ABORT, 'ORA-20997: gravacao recusada pelo teste'); END;");
    StatementTrace trace(nativeDb());
    ModalDriver driver;
    try {
        erro->Translate(nullptr, error);
        ADD_FAILURE() << "the failure passes on";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("gravacao recusada"), std::string::npos) << e.what();
    }
    flushDeletes();
    EXPECT_TRUE(driver.shown.empty());
    EXPECT_EQ(reportWindowsAlive(), 0);
    EXPECT_EQ(trace.find("SRV_CTB_LIMPA"), -1) << "no clearing block";
    EXPECT_EQ(trace.find("inconsistencia_contabilizacao i"), -1) << "no report query";
}

TEST_F(PresenterTest, FailingClearingBlockReplacesTheFailureUnderWay) {
    const std::exception_ptr error = postingFailure();
    // True from the start, so the report query fails at its first opening. The clearing block then
    // raises a second error, and that one is expected to come out of Translate in place of the
    // first.
    bool failing = true;
    ASSERT_EQ(sqlite3_create_function_v2(nativeDb(), "ORA_SUBSTR", 3, SQLITE_UTF8, &failing, gatedSubstr, nullptr, nullptr,
                                         nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_create_function_v2(nativeDb(), "SRV_CTB_LIMPA", 0, SQLITE_UTF8, nullptr, refuse, nullptr, nullptr,
                                         nullptr),
              SQLITE_OK);
    ModalDriver driver;
    try {
        erro->Translate(nullptr, error);
        ADD_FAILURE() << "the failure passes on";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("limpeza recusada"), std::string::npos) << e.what();
    }
    flushDeletes();
    EXPECT_EQ(reportWindowsAlive(), 0);
}
