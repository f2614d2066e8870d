/*
 * Exercises the life of the shell library inside one Qt test process: start-up, attachment to a
 * host's database, launches of the consultation window, LibExit and destruction. Each test builds
 * its own library with a scripted dialog service, so message boxes are recorded instead of shown,
 * and can replace the server and local clocks. Modal launches need a timer that closes the window
 * from within, since the call returns only after the window is gone. The attached tests add a host
 * session whose changes stay in a transaction that is rolled back at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "../data/host_session.h"
#include "data/session_routines.h"
#include "platform/db/query.h"
#include "platform/ui/control_texts.h"
#include "qt_test_application.h"
#include "shell/formato_data.h"
#include "shell/library.h"
#include "shell/shared_object_factories.h"

using namespace conferencia;

namespace {

// Closes the modal window that the launch shows, remembering that it showed.
class ModalCloser {
public:
    // A modal launch blocks the test in a nested event loop, where this timer still fires. It must
    // therefore exist before the launch; it repeats every 10 ms until a modal window appears.
    ModalCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shownTitle = modal->windowTitle();
                modal->close();
            }
        });
        timer_.start(10);
    }
    // Stays empty when no modal window was seen, which the tests read as "no window was shown".
    QString shownTitle;

private:
    QTimer timer_;
};

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { conferencia::testing::qtTestApplication(); }

    std::unique_ptr<shell::Library> start(shell::Clocks clocks = {}) {
        const auto &f = conferencia::testing::demoFixture();
        shell::Library::Options options;
        options.settings = f.settings;
        options.hostFolder = f.folder;
        // Clocks count as given when the server clock is set; a local clock passed alone would be
        // replaced by the defaults.
        options.clocks = clocks.server ? clocks : shell::defaultClocks();
        options.dialogs = [this] {
            // The library receives ownership of the service and the fixture keeps only a plain
            // pointer to read the messages. Every start replaces that pointer, so it speaks for
            // the library started last.
            auto service = std::make_unique<ui::ScriptedDialogService>();
            dialogs = service.get();
            return service;
        };
        return std::make_unique<shell::Library>(options);
    }

    ui::ScriptedDialogService *dialogs = nullptr;
};

TEST_F(LibraryTest, StartUpMakesTheSharedObjectsHiddenAndLibExitDestroysThemOnce) {
    auto library = start();
    const std::vector<std::pair<ui::Form *, const char *>> windows = {
        {library->F_PesquisaGlobal(), "F_PesquisaGlobal"},
        {library->F_PesquisaGlobal2(), "F_PesquisaGlobal2"},
        {library->F_PesquisaGlobal5(), "F_PesquisaGlobal5"},
        {library->F_PesquisaGlobal5Report(), "F_PesquisaGlobal5Report"},
        {library->F_Erro(), "F_Erro"}};
    // A QPointer turns null when its object is destroyed, so the windows can be checked after
    // LibExit without touching freed memory.
    std::vector<QPointer<ui::Form>> alive;
    for (const auto &[window, name] : windows) {
        ASSERT_NE(window, nullptr) << name;
        EXPECT_FALSE(window->isVisible()) << name;
        alive.emplace_back(window);
    }
    ASSERT_NE(library->DataModule_Library(), nullptr);
    EXPECT_FALSE(library->DataModule_Library()->Database1().connected()) << "nothing connects at load";
    EXPECT_TRUE(library->shutDownPending());

    library->LibExit();
    for (const auto &w : alive) EXPECT_TRUE(w.isNull());
    EXPECT_EQ(library->F_Erro(), nullptr);
    EXPECT_EQ(library->DataModule_Library(), nullptr);
    EXPECT_FALSE(library->shutDownPending());

    library->LibExit();  // finds nothing to destroy and an empty shut-down list
    EXPECT_FALSE(library->shutDownPending());

    ::testing::internal::CaptureStderr();
    // The destructor is what would write the complaint, so the capture surrounds only the reset.
    library.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "LibExit ran: unloading is quiet";
}

TEST_F(LibraryTest, UnloadingWithoutLibExitReportsIt) {
    auto library = start();
    ::testing::internal::CaptureStderr();
    library.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Need call dxFinalize before free library!\n");
}

TEST_F(LibraryTest, ATranslationFileReachesTheControlTextsAndABrokenOneIsReportedAtLoad) {
    const std::string folder = conferencia::testing::demoFixture().folder + "/host-folder";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/traducaodevexpress.ini";
    const auto write = [&](const char *text) { std::ofstream(file, std::ios::trunc) << text; };
    const auto startIn = [&] {
        const auto &f = conferencia::testing::demoFixture();
        shell::Library::Options options;
        options.settings = f.settings;
        options.hostFolder = folder;
        // Errors in the translation file are raised while the library is being constructed, so the
        // scripted service has to be in the options already.
        options.dialogs = [this] {
            auto service = std::make_unique<ui::ScriptedDialogService>();
            dialogs = service.get();
            return service;
        };
        return std::make_unique<shell::Library>(options);
    };

    // Two sections define the same text, and the result must come from the second one. An
    // identifier missing from the file falls back to the built-in text passed by the caller.
    write("[1033]\nscxGridNoDataInfoText=<No data>\n[1046]\nscxGridNoDataInfoText=<Sem dados>\n");
    auto library = startIn();
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(ui::controlText("scxGridNoDataInfoText", "<builtin>"), "<Sem dados>") << "the second language";
    EXPECT_EQ(ui::controlText("unknownId", "<builtin>"), "<builtin>");
    library->LibExit();
    EXPECT_EQ(ui::controlText("scxGridNoDataInfoText", "<builtin>"), "<builtin>") << "gone after LibExit";

    write("[Português]\nx=y\n");
    // The new library is constructed before the assignment destroys the old one. The old one has
    // already been through LibExit, so its texts are gone and cannot hide a fallback to the
    // built-in text.
    library = startIn();
    ASSERT_EQ(dialogs->messages.size(), 1u) << "reported through the default error box";
    EXPECT_EQ(dialogs->messages[0].kind, ui::MessageKind::Error);
    EXPECT_NE(library->DataModule_Library(), nullptr) << "the module is created all the same";
    EXPECT_EQ(ui::controlText("scxGridNoDataInfoText", "<builtin>"), "<builtin>");
    library->LibExit();
    std::filesystem::remove_all(folder);
}

TEST_F(LibraryTest, FormatoDataWritesDayMonthFourDigitYear) {
    // The time of day, 13:45, must not appear in a date-only format. Below, the year 987 shows
    // that the year is padded to four digits.
    EXPECT_EQ(shell::formatDate(db::toDateTime(2024, 3, 5, 13, 45), shell::formatoDataFor('/')), "05/03/2024");
    EXPECT_EQ(shell::formatDate(db::toDateTime(2024, 3, 5), shell::formatoDataFor('.')), "05.03.2024");
    EXPECT_EQ(shell::formatDate(db::toDateTime(987, 12, 31), "dd/mm/yyyy"), "31/12/0987");

    auto library = start();
    // The separator is taken from the running system, so the expected texts hold under any
    // regional setting.
    const std::string separator(1, shell::regionalDateSeparator());
    EXPECT_EQ(shell::FormatoData(), "dd" + separator + "mm" + separator + "yyyy");
    EXPECT_EQ(db::formatDateText(db::toDateTime(2024, 3, 5), db::FieldType::Date),
              "05" + separator + "03" + separator + "2024");
    EXPECT_EQ(db::formatDateText(db::toDateTime(2024, 3, 5, 8, 5, 9), db::FieldType::DateTime),
              "05" + separator + "03" + separator + "2024 08:05:09");
    library->LibExit();
}

// The clock check of a launch, with a server clock at a fixed offset from
// the local one.
struct ClockCase {
    const char *name;
    // In days, like the date values themselves: three hours are 3 / 24 = 0.125.
    double offsetDays;  // server minus local
    bool modal;
    bool windowShown;
};

// The accepted difference is 0.125 day in either direction, the limit included. 179 minutes are
// about 0.1243 day and pass, 181 minutes are about 0.1257 and are refused. Since 0.125 is exact in
// binary, the two boundary cases meet the limit itself and not a rounded neighbour. The modeless
// case is far beyond the limit and must still show its window without a message.
TEST_F(LibraryTest, TheLaunchComparesTheClocksOnlyWhenModal) {
    const double minute = 1.0 / (24 * 60);
    const ClockCase cases[] = {
        {"modal, server 2h59 ahead", 179 * minute, true, true},
        {"modal, server 2h59 behind", -179 * minute, true, true},
        {"modal, server 3h01 ahead", 181 * minute, true, false},
        {"modal, server 3h01 behind", -181 * minute, true, false},
        {"modal, exactly 0.125 day ahead", 0.125, true, true},
        {"modal, exactly 0.125 day behind", -0.125, true, true},
        {"modeless, server 10h off", 10.0 / 24, false, true},
    };
    for (const auto &c : cases) {
        const double local = db::toDateTime(2024, 3, 5, 12, 0, 0);
        // Both clocks capture loop variables by reference. The library is declared after them and
        // so is destroyed first, within the same iteration.
        auto library = start({[&] { return local + c.offsetDays; }, [&] { return local; }});
        ModalCloser closer;
        library->Ex_F_ConsultaFinanceiroContabil(c.modal);
        if (c.modal) {
            EXPECT_EQ(!closer.shownTitle.isEmpty(), c.windowShown) << c.name;
            if (c.windowShown) {
                EXPECT_EQ(closer.shownTitle, "Consulta Conferência Financeira") << c.name;
            }
            // Holds for the refused launches too: the window object is destroyed even when it was
            // never shown.
            EXPECT_EQ(library->F_ConsultaFinanceiroContabil(), nullptr) << c.name << ": destroyed after a modal launch";
        } else {
            ASSERT_NE(library->F_ConsultaFinanceiroContabil(), nullptr) << c.name;
            EXPECT_TRUE(library->F_ConsultaFinanceiroContabil()->isVisible()) << c.name;
        }
        // Compares the whole list, so an accepted launch must leave no message and a refused one
        // exactly this warning.
        const QStringList expectedMessages =
            c.windowShown ? QStringList{} : QStringList{"Data/hora do servidor é muito diferente do computador local."};
        EXPECT_EQ(dialogs->messageTexts(), expectedMessages) << c.name;
        if (!c.windowShown) {
            EXPECT_EQ(dialogs->messages.at(0).kind, ui::MessageKind::Warning);
        }
        library->LibExit();
    }
}

TEST_F(LibraryTest, TwoModelessLaunchesKeepTwoWindowsAndDesignateTheSecond) {
    const double now = db::toDateTime(2024, 3, 5, 12);
    // Equal clocks keep the time check out of this test.
    auto library = start({[&] { return now; }, [&] { return now; }});
    library->Ex_F_ConsultaFinanceiroContabil(false);
    // The accessor returns only the window launched last, so the first has to be remembered before
    // the second launch. The QPointer also tells whether LibExit or closing destroyed it.
    QPointer<ui::Form> first = library->F_ConsultaFinanceiroContabil();
    library->Ex_F_ConsultaFinanceiroContabil(false);
    ASSERT_TRUE(first);
    EXPECT_NE(library->F_ConsultaFinanceiroContabil(), first.data());
    EXPECT_TRUE(first->isVisible());
    library->LibExit();
    EXPECT_TRUE(first) << "LibExit leaves consultation windows alone";
    first->close();
    EXPECT_TRUE(first) << "closing a modeless window only ends its display";
}

TEST_F(LibraryTest, AFailingServerClockReachesTheCallerAndNoWindowShows) {
    auto library = start({[]() -> db::DateTime { throw std::runtime_error("ORA-03113: end-of-file on channel"); },
                          [] { return 0.0; }});
    // Both modes throw, so a modeless launch reads the server clock as well, even though it does
    // not act on the difference. The window is created before the clock is read, which is why it
    // exists afterwards, hidden.
    for (bool modal : {true, false}) {
        EXPECT_THROW(library->Ex_F_ConsultaFinanceiroContabil(modal), std::runtime_error);
        ASSERT_NE(library->F_ConsultaFinanceiroContabil(), nullptr) << "the window stays, hidden";
        EXPECT_FALSE(library->F_ConsultaFinanceiroContabil()->isVisible());
    }
    library->LibExit();
}

// DBSync and a launch against the server clock of the demo database, moved
// by NORVA.CONFIGURACAO_SERVIDOR.AJUSTE_RELOGIO_SEGUNDOS.
class AttachedLibraryTest : public LibraryTest {
protected:
    // The base set-up comes first because it provides the Qt application. The transaction then
    // covers the session rows and clock changes that a test writes through the host's connection.
    void SetUp() override {
        LibraryTest::SetUp();
        host = std::make_unique<conferencia::testing::HostSession>(
            conferencia::testing::copyOfDemoDatabase("shell-clock.db"));
        host->database().startTransaction();
    }
    void TearDown() override {
        host->database().rollback();
        host.reset();
    }
    // Sets an absolute offset, so a later call replaces the earlier one instead of adding to it.
    void setServerClockOffset(int seconds) {
        db::Query q(host->database().name());
        q.setSqlText("update NORVA.CONFIGURACAO_SERVIDOR set AJUSTE_RELOGIO_SEGUNDOS = :s");
        q.bindFloat("s", seconds);
        q.execSql();
    }
    std::unique_ptr<conferencia::testing::HostSession> host;
};

TEST_F(AttachedLibraryTest, DBSyncInstallsTheHandlerAndTakesOverTheHostsRows) {
    // The factories are shared by the whole process, and the replacement below refers to local
    // variables of this test. Restoring them in a destructor also covers an early exit by
    // exception.
    struct TranslateRestorer {
        shell::SharedObjectFactories saved = shell::sharedObjectFactories();
        ~TranslateRestorer() { shell::sharedObjectFactories() = saved; }
    } restorer;
    ui::Form *translatedBy = nullptr;
    QStringList translated;
    // The outer function runs when the handler is installed and records which form it was given;
    // the function it returns then receives each exception.
    shell::sharedObjectFactories().translate = [&](ui::Form *erro) {
        translatedBy = erro;
        return [&](QObject *, std::exception_ptr e) { translated << ui::exceptionMessage(e); };
    };
    // The row must exist before DBSync, which reads the session's language from it; the 3 written
    // here is the active language expected below.
    host->writeRow("*BDE*LANGUAGE", "3", 1);
    auto library = start();
    // The same kind of exception is dispatched before DBSync, after it and after LibExit, and the
    // list it lands in shows which handler was in force.
    library->application().dispatch(nullptr, [] { throw std::runtime_error("antes"); });
    library->DBSync(host->handle());
    EXPECT_EQ(translatedBy, library->F_Erro());
    EXPECT_NE(library->application().applicationWindow(), nullptr);
    EXPECT_TRUE(library->DataModule_Library()->Database1().attached());
    EXPECT_EQ(library->DataModule_Library()->siLangDispatcher_Main().activeLanguage(), 3);
    library->application().dispatch(nullptr, [] { throw std::runtime_error("depois"); });
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"antes"}) << "the default box before DBSync";
    EXPECT_EQ(translated, QStringList{"depois"}) << "Translate after DBSync";

    library->LibExit();
    library->application().dispatch(nullptr, [] { throw std::runtime_error("após LibExit"); });
    // The default box is back after LibExit, and the text raised in between is absent because only
    // the translating handler received it.
    EXPECT_EQ(dialogs->messageTexts(), (QStringList{"antes", "após LibExit"}));
    EXPECT_EQ(host->count("select count(*) from dual"), 1) << "the host's connection stays open";
}

TEST_F(AttachedLibraryTest, TheServerClockOfTheDatabaseDecidesTheModalLaunch) {
    // The offsets are 10740 and 10860 seconds, one minute either side of the three-hour limit of
    // 10800. That margin absorbs the time passing between the readings, since these launches use
    // the default clocks and not fixed ones.
    const struct {
        int offsetSeconds;
        bool warned;
    } cases[] = {{2 * 3600 + 59 * 60, false}, {-(2 * 3600 + 59 * 60), false}, {3 * 3600 + 60, true},
                 {-(3 * 3600 + 60), true}};
    for (const auto &c : cases) {
        // The update is not committed, yet the library sees it because DBSync hands it the host's
        // own connection.
        setServerClockOffset(c.offsetSeconds);
        auto library = start();
        library->DBSync(host->handle());
        ModalCloser closer;
        library->Ex_F_ConsultaFinanceiroContabil(true);
        EXPECT_EQ(dialogs->messages.size(), c.warned ? 1u : 0u) << c.offsetSeconds;
        // The warning and the window exclude each other: a warned launch must show no modal
        // window.
        EXPECT_EQ(closer.shownTitle.isEmpty(), c.warned) << c.offsetSeconds;
        library->LibExit();
    }
}

}  // namespace
