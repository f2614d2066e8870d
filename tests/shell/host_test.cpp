#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <array>
#include <map>
#include <thread>

#include "conferencia.h"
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

// The host's own translation of one of Qt's texts, as a German host would
// install it.
class HostTranslator : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override {
        if (QLatin1String(context) == "QPlatformTheme" && QLatin1String(sourceText) == "&Yes") return "&Ja";
        return {};
    }
    bool isEmpty() const override { return false; }
};

QString qtYes() { return QCoreApplication::translate("QPlatformTheme", "&Yes"); }
std::string number(const QLocale &locale) { return locale.toString(1234.5, 'f', 2).toStdString(); }

// The host's application keeps its own default locale and translations
// after every call, while the library's window shows Portuguese texts of
// Qt's and Brazilian numbers where the host has no regional settings.
TEST(Host, KeepsItsOwnLocaleAndTranslations) {
    conferencia::testing::qtTestApplication();
    HostTranslator german;
    QCoreApplication::installTranslator(&german);
    const std::string hostLocale = QLocale().name().toStdString();
    const std::string hostNumber = number(QLocale());
    ASSERT_EQ(qtYes().toStdString(), "&Ja");

    auto options = hostOptions();  // modal
    std::map<std::string, std::string> seen;
    options.afterCall = [&](const std::string &call) {
        EXPECT_EQ(QLocale().name().toStdString(), hostLocale) << "after " << call;
        EXPECT_EQ(number(QLocale()), hostNumber) << "after " << call;
        EXPECT_EQ(qtYes().toStdString(), "&Ja") << "after " << call;
    };
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Consulta Conferência Financeira") {
                seen["number"] = number(w->locale());
                seen["yes"] = qtYes().toStdString();
                w->close();
            }
    });
    closer.start(50);
    EXPECT_EQ(shell::runHost(options), 0);
    QCoreApplication::removeTranslator(&german);

    const bool regional = QLocale().language() != QLocale::C;
    EXPECT_EQ(seen["number"], regional ? hostNumber : "1.234,50");
    EXPECT_EQ(seen["yes"], "&Sim") << "Qt's texts in the library's window";
}

// Calls from a thread other than the host's user-interface thread are
// refused with a message on that thread; the library goes on working on the
// right one and unloads cleanly.
TEST(Host, RefusesCallsFromAnotherThread) {
    conferencia::testing::qtTestApplication();
    void *dl = ::dlopen(CONFERENCIA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(dl, nullptr) << ::dlerror();
    const auto dbSync = reinterpret_cast<conferencia_DBSync_fn>(::dlsym(dl, "DBSync"));
    const auto launch =
        reinterpret_cast<conferencia_Ex_F_ConsultaFinanceiroContabil_fn>(::dlsym(dl, "Ex_F_ConsultaFinanceiroContabil"));
    const auto libExit = reinterpret_cast<conferencia_LibExit_fn>(::dlsym(dl, "LibExit"));
    const auto lastError = reinterpret_cast<conferencia_ultimo_erro_fn>(::dlsym(dl, "conferencia_ultimo_erro"));
    WindowCloser closer;

    const auto callFromAnotherThread = [&] {
        std::array<std::string, 3> messages;
        std::thread([&] {
            dbSync(0, nullptr, 0);
            messages[0] = lastError();
            launch(0, 1);
            messages[1] = lastError();
            libExit();
            messages[2] = lastError();
        }).join();
        return messages;
    };
    for (const char *when : {"before any call", "after a call from the host's thread"}) {
        ::testing::internal::CaptureStderr();
        const auto messages = callFromAnotherThread();
        const std::string errors = ::testing::internal::GetCapturedStderr();
        for (const std::string &message : messages) {
            EXPECT_NE(message.find("linha de execução"), std::string::npos) << when << ": " << message;
            EXPECT_NE(errors.find(message), std::string::npos) << when << ": " << errors;
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(closer.titles.empty()) << when << ": nothing is shown from another thread";
        libExit();
        EXPECT_STREQ(lastError(), "") << when;
    }
    ::testing::internal::CaptureStderr();
    ::dlclose(dl);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("dxFinalize"), std::string::npos) << errors;
}

TEST(Host, AMissingLibraryIsAClearError) {
    conferencia::testing::qtTestApplication();
    auto options = hostOptions();
    options.libraryPath = "/nonexistent/libconferencia.so";
    EXPECT_THROW(shell::runHost(options), std::runtime_error);
}

}  // namespace
