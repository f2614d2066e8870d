#pragma once
// The Qt application of a window test program, on the offscreen platform,
// and a library application object with the scripted dialog service.

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"

namespace conferencia::testing {

inline QApplication &qtTestApplication() {
    static int argc = 1;
    static char name[] = "conferencia-test";
    static char *argv[] = {name, nullptr};
    // Kept until exit and never destroyed: Qt's input devices are static
    // objects that may go first.
    static QApplication *application = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *application;
}

/// A library application object whose dialogs are scripted.
struct ScriptedApplication {
    ScriptedApplication() {
        qtTestApplication();
        application = std::make_unique<ui::Application>();
        auto service = std::make_unique<ui::ScriptedDialogService>();
        dialogs = service.get();
        application->setDialogService(std::move(service));
    }
    std::unique_ptr<ui::Application> application;
    ui::ScriptedDialogService *dialogs = nullptr;
};

}  // namespace conferencia::testing
