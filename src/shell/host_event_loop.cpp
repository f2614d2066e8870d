#include "shell/host_event_loop.h"

#include <dlfcn.h>

#include <QAbstractEventDispatcher>

namespace conferencia::shell {

bool hostRunsAnEventLoop(bool libraryOwnsQt) {
    if (!libraryOwnsQt) return true;
    // Qt only dispatches through GLib when its dispatcher is the GLib one.
    auto *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib")) return false;
    // GLib is loaded already (Qt uses it); g_main_depth() is above 0 while
    // a main loop of this thread dispatches the callback we are called from.
    void *glib = ::dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!glib) return false;
    auto depth = reinterpret_cast<int (*)()>(::dlsym(glib, "g_main_depth"));
    const bool insideLoop = depth && depth() > 0;
    ::dlclose(glib);
    return insideLoop;
}

}  // namespace conferencia::shell
