// The library's three exported entry points. The library starts at the
// first call of any of them (Qt, the shared objects, FormatoData: see
// Library) and is torn down when the process unloads it.
//
// Errors raised inside an entry point propagate to the host's call.

#include <cstdint>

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

// Unloading: the library reports a missing LibExit and lets go of what it made.
__attribute__((destructor)) void unloadLibrary() {
    delete g_library;
    g_library = nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void DBSync(int32_t, void *handle, int32_t) {
    library().DBSync(static_cast<const conferencia_db_handle *>(handle));
}

__attribute__((visibility("default"))) void Ex_F_ConsultaFinanceiroContabil(int32_t, uint8_t modal) {
    library().Ex_F_ConsultaFinanceiroContabil(modal != 0);
}

__attribute__((visibility("default"))) void LibExit() { library().LibExit(); }

}
