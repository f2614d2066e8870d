// The person in front of the C host's windows, for the test only: a small
// library that the C host loads before libconferencia.so. Whenever Qt's
// application object starts (the library makes its own), a timer closes
// every window that shows, a moment after it shows, and remembers its title
// (or, for a message box, its text) for the host to check.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <string>

namespace {

std::string &closedWindows() {
    static std::string list;
    return list;
}

void startClosing() {
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            auto *box = qobject_cast<QMessageBox *>(w);
            closedWindows() += (box ? box->text() : w->windowTitle()).toStdString() + "\n";
            w->close();
        }
    });
    timer->start(100);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startClosing)

/// The titles or texts of the windows closed since the last call, one per line.
extern "C" __attribute__((visibility("default"))) const char *janelas_fechadas(void) {
    static std::string taken;
    taken = closedWindows();
    closedWindows().clear();
    return taken.c_str();
}
