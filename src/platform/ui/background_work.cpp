#include "platform/ui/background_work.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

namespace conferencia::ui {

std::exception_ptr runInBackground(const std::function<void()> &work, const std::function<void()> &tick, int tickMs) {
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QEventLoop loop;
    QTimer ticker;
    if (tick) {
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&tick] {
            try {
                tick();
            } catch (...) {
                // Progress only: a failure to show it must not end the work.
            }
        });
        ticker.start(tickMs);
    }
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true);
        // Wakes the loop; quitting a loop that has not started yet is
        // covered by the check of `done` before each exec().
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    while (!done.load()) {
        if (loop.exec() != 0) break;  // the application is quitting: just wait for the work below
    }
    worker.join();
    // The queued wake-up may still be pending: let it go before the loop does.
    QCoreApplication::removePostedEvents(&loop);
    return failure;
}

}  // namespace conferencia::ui
