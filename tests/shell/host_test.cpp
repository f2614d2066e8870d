#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "demo_fixture.h"
#include "qt_test_application.h"
#include "shell/host.h"

using namespace conferencia;

namespace {

shell::HostOptions hostOptions() {
    const auto &f = conferencia::testing::demoFixture();
    shell::HostOptions options;
    options.databaseFile = conferencia::testing::copyOfDemoDatabase("host.db");
    options.userName = *f.settings.value(data::Settings::kUserName);
    options.password = *f.settings.value(data::Settings::kPassword);
    options.libraryPath = CONFERENCIA_LIBRARY_FILE;
    return options;
}

// Closes every visible window of the process a moment after it shows,
// remembering the titles (as copies: the library's literal texts are gone
// once it is unloaded).
class WindowCloser {
public:
    WindowCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible()) {
                    titles.push_back(w->windowTitle().toStdString());
                    w->close();
                }
        });
        timer_.start(50);
    }
    std::vector<std::string> titles;

private:
    QTimer timer_;
};

TEST(Host, LoadsTheLibraryRunsAModelessConsultationAndUnloadsCleanly) {
    conferencia::testing::qtTestApplication();
    auto options = hostOptions();
    options.modal = false;
    WindowCloser closer;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(shell::runHost(options), 0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(closer.titles, std::vector<std::string>{"Consulta Conferência Financeira"});
    EXPECT_EQ(errors.find("dxFinalize"), std::string::npos) << errors;
}

TEST(Host, RunsAModalConsultation) {
    conferencia::testing::qtTestApplication();
    auto options = hostOptions();
    WindowCloser closer;
    EXPECT_EQ(shell::runHost(options), 0);
    EXPECT_EQ(closer.titles, std::vector<std::string>{"Consulta Conferência Financeira"});
}

// The host connects through the SQLite ODBC driver with the server
// extension loaded and hands its SQLHDBC over (CONFERENCIA_KIND_ODBC): the
// library takes the session rows, and its window runs its statements on it.
TEST(Host, HandsOverAnOdbcConnection) {
    conferencia::testing::qtTestApplication();
    auto options = hostOptions();
    options.odbcConnection = std::string("Driver=") + CONFERENCIA_SQLITE_ODBC_DRIVER + ";Database=" +
                             options.databaseFile + ";LoadExt=" + CONFERENCIA_SERVER_EXTENSION;
    options.databaseFile.clear();
    options.modal = false;
    WindowCloser closer;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(shell::runHost(options), 0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(closer.titles, std::vector<std::string>{"Consulta Conferência Financeira"}) << errors;
    EXPECT_EQ(errors.find("dxFinalize"), std::string::npos) << errors;
}

TEST(Host, AMissingLibraryIsAClearError) {
    conferencia::testing::qtTestApplication();
    auto options = hostOptions();
    options.libraryPath = "/nonexistent/libconferencia.so";
    EXPECT_THROW(shell::runHost(options), std::runtime_error);
}

}  // namespace
