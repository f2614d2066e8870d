// What the host waits for: loading libconferencia.so, handing it the
// connection, the launch until the consultation window is shown, and
// LibExit, each printed as a figure; for a host that already runs Qt and for
// one that does not (the library then starts Qt itself).
//
// Usage: bench_library_load --database FILE --library PATH [--runs N]
//        [--host qt|bare]
// (a demo database; the login "bench"/"bench", as built by bench_demo_db).
// Without --host each kind of host runs N times (default 3) in a process of
// its own, alternating, and each prints its line.

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/server_extension.h"
#include "platform/db/host_handle.h"
#include "platform/db/query.h"

using namespace conferencia;

namespace {

template <class F>
F symbol(void *library, const char *name) {
    void *p = dlsym(library, name);
    if (!p) {
        std::fprintf(stderr, "missing symbol %s\n", name);
        std::exit(1);
    }
    return reinterpret_cast<F>(p);
}

// Runs this program again for one kind of host and waits for it.
int runChild(const char *self, const std::string &database, const std::string &library, const char *host) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(self, self, "--database", database.c_str(), "--library", library.c_str(), "--host", host,
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char **argv) {
    std::string database, libraryPath, hostKind;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--database") database = argv[i + 1];
        else if (a == "--library") libraryPath = argv[i + 1];
        else if (a == "--host") hostKind = argv[i + 1];
        else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (database.empty() || libraryPath.empty() || (!hostKind.empty() && hostKind != "qt" && hostKind != "bare")) {
        std::fprintf(stderr, "usage: bench_library_load --database FILE --library PATH [--runs N] [--host qt|bare]\n");
        return 2;
    }
    if (hostKind.empty()) {
        int failures = 0;
        for (int run = 0; run < runs; ++run)
            for (const char *kind : {"qt", "bare"}) failures += runChild("/proc/self/exe", database, libraryPath, kind) != 0;
        return failures ? 1 : 0;
    }
    // A bare host has no Qt of its own: the library starts it.
    std::optional<QApplication> app;
    if (hostKind == "qt") app.emplace(argc, argv);

    db::setServerExtensionFile(CONFERENCIA_SERVER_EXTENSION_FILE);
    db::registerEmbeddedDriver();
    db::Database host("HOST");
    host.setParams(db::ConnectionParams({"SERVER NAME=" + database, "USER NAME=bench", "PASSWORD=bench"}));
    host.open();
    host.startTransaction();
    db::Query q("HOST");
    q.setSqlText("insert into norva.norva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1)");
    q.execSql();
    q.setSqlText("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;");
    q.execSql();
    conferencia_db_handle handle = db::makeHostHandle(CONFERENCIA_KIND_SQLITE, host.connection().nativeHandle());

    void *library = nullptr;
    const double load = bench::secondsOf([&] { library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL); });
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto dbSync = symbol<void (*)(int32_t, void *, int32_t)>(library, "DBSync");
    auto launch = symbol<void (*)(int32_t, uint8_t)>(library, "Ex_F_ConsultaFinanceiroContabil");
    auto libExit = symbol<void (*)()>(library, "LibExit");

    const double sync = bench::secondsOf([&] { dbSync(0, &handle, 0); });
    const double shown = bench::secondsOf([&] {
        launch(0, 0);  // modeless: returns with the window shown
        QApplication::processEvents();
    });
    const double exit = bench::secondsOf([&] { libExit(); });
    std::printf("%-11s dlopen %.1f ms, DBSync (start-up and handoff) %.1f ms, launch until the window is shown %.1f ms, "
                "load to window shown %.1f ms, LibExit %.1f ms\n",
                hostKind == "qt" ? "host Qt:" : "host bare:", load * 1e3, sync * 1e3, shown * 1e3, (load + sync + shown) * 1e3, exit * 1e3);
    host.rollback();
    return 0;
}
