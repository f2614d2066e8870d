#pragma once
// What the lookup dialog tests share: a Qt application on the offscreen
// platform (made in main), the library's application object with a scripted
// dialog service and a recorder of escaping errors, the shared connection
// logged in by itself on the demo database, and a way to act on a dialog
// while its modal loop runs.

#include <QDir>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/datamodule_library.h"
#include "demo_fixture.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"

namespace conferencia::testing {

class LookupDialogSession {
public:
    LookupDialogSession() {
        const auto &f = demoFixture();
        auto scripted = std::make_unique<ui::ScriptedDialogService>();
        dialogs = scripted.get();
        app.setDialogService(std::move(scripted));
        app.setExceptionHandler([this](QObject *, std::exception_ptr error) { errors.push_back(ui::exceptionMessage(error)); });
        module = std::make_unique<data::TDataModule_Library>(f.settings, f.folder, [](const std::exception &) {});
        module->Database1().setParams(data::TDataModule_Library::designTimeParams(f.settings));
    }

    /// Runs `action` once the modal loop that starts next is running.
    static void whileShown(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    /// Saves a picture of the window under $LOOKUP_SCREENSHOTS (when set).
    static void screenshot(QWidget *window, const QString &name) {
        const QByteArray folder = qgetenv("LOOKUP_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        window->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }

    // The connection outlives the application object, which destroys the dialogs and their queries.
    std::unique_ptr<data::TDataModule_Library> module;
    ui::Application app;
    ui::ScriptedDialogService *dialogs = nullptr;
    std::vector<QString> errors;
};

/// Three rows with a code and a name, known to every test.
inline const std::string kTresNomes =
    "select 1 as codigo, 'ALFA' as nome from dual union all "
    "select 2, 'BETA' from dual union all "
    "select 3, 'ALFREDO' from dual";

}  // namespace conferencia::testing
