/*
 * Provides the surroundings for the error window tests: a recorder of SQL statements, a driver for
 * modal windows, and a fixture that builds the application on a copy of the demo database. SetUp
 * goes from the host session through the data module to the application and F_Erro, and TearDown
 * takes them apart in reverse. StatementTrace hooks into the SQLite connection, while ModalDriver
 * polls from a timer that keeps firing inside modal loops and runs one queued step for each window
 * shown.
 */
#include "presenter_fixture.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPixmap>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "data/host_handoff.h"
#include "forms/base/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/query.h"

namespace conferencia::testing {

namespace {

// SQLite calls this as a statement starts. The expanded text has the bound values filled in; it
// may be null when memory runs out, and it has to be released with sqlite3_free.
int traceStatement(unsigned, void *context, void *statement, void *) {
    auto *trace = static_cast<StatementTrace *>(context);
    char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
    std::string text = sql ? sql : "";
    sqlite3_free(sql);
    trace->statements.push_back(text);
    // The text is stored first, so the hook already finds it in the list.
    if (trace->onStatement) trace->onStatement(text);
    return 0;
}

std::string lower(std::string s) {
    // The parameter is unsigned because tolower is undefined for negative character values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// SQLite keeps the address of this object, so it must stay in place until the destructor removes
// the hook. A connection has only one trace callback, and a second trace would replace the first.
StatementTrace::StatementTrace(sqlite3 *db) : db_(db) { sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, traceStatement, this); }

StatementTrace::~StatementTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }

// Returns the position of the first match, ignoring case, or -1. Positions follow execution order,
// so two results can be compared to see which statement ran first.
int StatementTrace::find(const std::string &text) const {
    for (size_t i = 0; i < statements.size(); ++i)
        if (lower(statements[i]).find(lower(text)) != std::string::npos) return static_cast<int>(i);
    return -1;
}

ModalDriver::ModalDriver() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(10);
}

ModalDriver::~ModalDriver() {
    timer_.stop();
    // The window may outlive the driver, whose filter object must not remain attached to it.
    if (last_) last_->removeEventFilter(&watcher_);
}

void ModalDriver::poll() {
    QWidget *modal = QApplication::activeModalWidget();
    // A window already handled is skipped for as long as it stays up, so one showing uses up one
    // step.
    if (!modal || modal == last_ || !modal->isVisible()) return;
    last_ = modal;
    modal->installEventFilter(&watcher_);
    shown.push_back(modal->objectName());
    if (next_ < steps.size()) {
        // The index advances before the step runs, because the step may process events and so
        // enter poll() again.
        steps[next_++](modal);
    } else {
        ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
        // Closes a window nobody planned for, as the test would otherwise wait in its modal loop.
        modal->close();
    }
}

// Forgetting the window once it hides lets the same object count as new when shown again, as
// F_Erro is. Returning false leaves the event to the window.
bool ModalDriver::HideWatcher::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Hide && watched == driver_.last_) {
        watched->removeEventFilter(this);
        driver_.last_ = nullptr;
    }
    return false;
}

void PresenterTest::SetUp() {
    const auto &f = demoFixture();
    host = std::make_unique<HostSession>(copyOfDemoDatabase("presenter.db"));
    module = std::make_unique<data::TDataModule_Library>(f.settings, f.folder, [](const std::exception &) {});
    data::attachToHost(*module, host->handle());
    app = std::make_unique<ui::Application>();
    auto scripted = std::make_unique<ui::ScriptedDialogService>();
    // The application takes ownership in the next line, so this plain pointer is valid only as
    // long as app lives.
    dialogs = scripted.get();
    app->setDialogService(std::move(scripted));
    erro = ui::Form::create<forms::TF_Erro>();
    app->setExceptionHandler([this](QObject *sender, std::exception_ptr error) { erro->Translate(sender, error); });
}

// Windows go before the module whose data they may use, and the module before the host session
// whose handle it is attached to.
void PresenterTest::TearDown() {
    app.reset();  // destroys F_Erro and whatever window is left
    flushDeletes();
    module.reset();
    host.reset();
}

// Runs a posting for today that is expected to fail and returns the resulting exception for use in
// a test. If it succeeds, the logic_error is thrown outside the try block and so reaches the test.
std::exception_ptr PresenterTest::postingFailure() {
    const QDate today = QDate::currentDate();
    db::Query posting("Data_Base");
    posting.setSqlText("BEGIN NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(1, :data); END;");
    posting.bindDate("data", db::toDateTime(today.year(), today.month(), today.day()));
    try {
        posting.execSql();
    } catch (...) {
        return std::current_exception();
    }
    throw std::logic_error("the demo's posting of the base date did not fail");
}

void PresenterTest::flushDeletes() {
    // Deferred deletions are requested by type, because processEvents alone may leave them waiting
    // for a return to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int PresenterTest::reportWindowsAlive() const {
    int alive = 0;
    // Hidden windows are included too, so a report counts until it is really destroyed.
    for (QWidget *w : QApplication::allWidgets())
        alive += qobject_cast<forms::TF_ProcessarContabilizacaoInconsistencia *>(w) != nullptr;
    return alive;
}

sqlite3 *PresenterTest::nativeDb() { return static_cast<sqlite3 *>(host->database().connection().nativeHandle()); }

void PresenterTest::execNative(const std::string &sql) {
    char *error = nullptr;
    if (sqlite3_exec(nativeDb(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before SQLite's buffer is released, so the exception does not
        // refer to freed memory.
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// Does nothing unless the environment variable names a folder; missing folders on that path are
// created.
void saveScreenshot(QWidget *window, const QString &name) {
    const QString folder = qEnvironmentVariable("CONFERENCIA_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + ".png"));
}

}  // namespace conferencia::testing
