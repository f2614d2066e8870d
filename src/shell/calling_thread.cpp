#include "shell/calling_thread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>

namespace conferencia::shell {

namespace {
std::atomic<std::thread::id> g_thread{};
}

bool claimCallingThread() noexcept {
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id owner = g_thread.load();
    if (owner != std::thread::id()) return owner == self;
    // A Qt host's windows live on the thread of its application object.
    if (const QCoreApplication *application = QCoreApplication::instance();
        application && application->thread() != QThread::currentThread())
        return false;
    if (g_thread.compare_exchange_strong(owner, self)) return true;
    return owner == self;
}

bool onLibraryThread() noexcept {
    const std::thread::id owner = g_thread.load();
    return owner == std::thread::id() || owner == std::this_thread::get_id();
}

}  // namespace conferencia::shell
