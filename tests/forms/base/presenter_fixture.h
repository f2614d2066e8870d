#pragma once
// The exception presenter on the demo database as the library runs it: a
// host's connection handed to the data module, the library's application
// object with the scripted dialog service, F_Erro installed as the handler
// of escaping exceptions.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../data/host_session.h"
#include "data/datamodule_library.h"
#include "forms/base/U_Erro.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"

struct sqlite3;

namespace conferencia::testing {

/// Every statement the connection starts, as SQLite runs it.
class StatementTrace {
public:
    explicit StatementTrace(sqlite3 *db);
    ~StatementTrace();
    std::vector<std::string> statements;
    /// Position of the first statement containing `text` (case-insensitive), -1 when none.
    int find(const std::string &text) const;
    /// Called at the start of every statement.
    std::function<void(const std::string &)> onStatement;

private:
    sqlite3 *db_;
};

/// Acts on each modal window as it appears, one step per window, and
/// remembers which windows were shown.
class ModalDriver {
public:
    ModalDriver();
    ~ModalDriver();
    std::vector<std::function<void(QWidget *)>> steps;
    std::vector<QString> shown;  // object names, in order

private:
    // Forgets the handled window when it hides, so that showing the same
    // window again counts as a new appearance.
    class HideWatcher : public QObject {
    public:
        explicit HideWatcher(ModalDriver &driver) : driver_(driver) {}
        bool eventFilter(QObject *watched, QEvent *event) override;

    private:
        ModalDriver &driver_;
    };

    void poll();
    QTimer timer_;
    HideWatcher watcher_{*this};
    QPointer<QWidget> last_;
    size_t next_ = 0;
};

class PresenterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The online posting of company 1 on the demo's base date, which fails with CTB_ONLINE.
    std::exception_ptr postingFailure();
    /// Lets deferred deletions happen.
    static void flushDeletes();
    /// Inconsistency report windows still alive.
    int reportWindowsAlive() const;
    sqlite3 *nativeDb();
    void execNative(const std::string &sql);

    std::unique_ptr<HostSession> host;
    std::unique_ptr<data::TDataModule_Library> module;
    std::unique_ptr<ui::Application> app;
    ui::ScriptedDialogService *dialogs = nullptr;
    QPointer<forms::TF_Erro> erro;
};

/// Saves a window's picture when CONFERENCIA_SCREENSHOTS names a folder.
void saveScreenshot(QWidget *window, const QString &name);

}  // namespace conferencia::testing
