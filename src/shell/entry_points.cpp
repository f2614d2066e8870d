// The library's exported entry points (declared in include/conferencia.h).
// The library starts at the first call of any of them (Qt, the shared
// objects, FormatoData: see Library) and is torn down when the process
// unloads it.
//
// Nothing leaves an entry point but its return: a failure is shown to the
// user as an escaping exception would be (the presenter once DBSync has
// installed it, the default error box before) and kept, per thread, for
// conferencia_ultimo_erro(). A call from a thread other than the library's
// (calling_thread.h) is refused before it touches anything: it is kept for
// conferencia_ultimo_erro() on that thread and written to standard error,
// since no window can be shown from there.

#include <cstdint>
#include <exception>
#include <stdexcept>

#include "conferencia.h"
#include "platform/ui/qt_translations.h"
#include "shell/calling_thread.h"
#include "shell/last_error.h"
#include "shell/library.h"
#include "shell/library_windows.h"

namespace {

conferencia::shell::Library *g_library = nullptr;

conferencia::shell::Library &library() {
    if (!g_library) {
        conferencia::shell::installLibraryWindows();
        g_library = new conferencia::shell::Library(conferencia::shell::Library::Options::forHostProcess());
    }
    return *g_library;
}

// Runs the body of an entry point and reports what escapes it.
template <class Body>
void entryPoint(Body body) noexcept {
    conferencia::shell::clearLastError();
    if (!conferencia::shell::claimCallingThread()) {
        const auto refused = std::make_exception_ptr(std::runtime_error(conferencia::shell::kWrongThread));
        conferencia::shell::setLastError(refused);
        conferencia::shell::reportWithoutApplication(refused);
        return;
    }
    // Qt's texts in Portuguese for the call (a modal window's whole display),
    // removed again before the host's code runs on.
    const conferencia::ui::QtTranslationScope translations;
    try {
        body();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        conferencia::shell::setLastError(error);
        if (g_library) g_library->application().reportException(nullptr, error);
        else conferencia::shell::reportWithoutApplication(error);
    }
}

// Unloading: the library reports a missing LibExit and lets go of what it made.
__attribute__((destructor)) void unloadLibrary() {
    // Qt's objects cannot be destroyed from another thread than the one they
    // live on: unloaded elsewhere, the library leaves them to the process.
    if (!conferencia::shell::onLibraryThread()) {
        g_library = nullptr;
        return;
    }
    try {
        delete g_library;
    } catch (...) {
        // Nothing may escape while the process unloads the library.
    }
    g_library = nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void DBSync(int32_t, void *handle, int32_t) {
    entryPoint([handle] { library().DBSync(static_cast<const conferencia_db_handle *>(handle)); });
}

__attribute__((visibility("default"))) void Ex_F_ConsultaFinanceiroContabil(int32_t, uint8_t modal) {
    entryPoint([modal] { library().Ex_F_ConsultaFinanceiroContabil(modal != 0); });
}

__attribute__((visibility("default"))) void LibExit(void) {
    entryPoint([] { library().LibExit(); });
}

__attribute__((visibility("default"))) const char *conferencia_ultimo_erro(void) {
    return conferencia::shell::lastError();
}

}
