#include "shell/host.h"

#include <dlfcn.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "platform/db/database.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/embedded_odbc_driver.h"
#include "platform/db/query.h"
#include "shell/executable_folder.h"

namespace conferencia::shell {

namespace {

using DBSyncFunction = void (*)(int32_t, void *, int32_t);
using LaunchFunction = void (*)(int32_t, uint8_t);
using LibExitFunction = void (*)();

// Owns one dlopen handle. Function pointers taken from it are valid only while the object lives,
// and copying is barred so that the handle is closed once.
class LoadedLibrary {
public:
    // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here and
    // not halfway through a call. When this constructor throws, the destructor does not run, so
    // dlclose never receives the null handle.
    explicit LoadedLibrary(const std::string &path) : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) throw std::runtime_error(std::string("Não foi possível carregar a biblioteca: ") + ::dlerror());
    }
    ~LoadedLibrary() { ::dlclose(handle_); }
    LoadedLibrary(const LoadedLibrary &) = delete;
    LoadedLibrary &operator=(const LoadedLibrary &) = delete;

    // F must match the exported function's real signature, since the cast cannot check it.
    template <class F>
    F entryPoint(const char *name) const {
        void *symbol = ::dlsym(handle_, name);
        if (!symbol) throw std::runtime_error(std::string("A biblioteca não exporta ") + name);
        return reinterpret_cast<F>(symbol);
    }

private:
    void *handle_;
};

// The stored name carries a prefix: "LANGUAGE" becomes "*BDE*LANGUAGE". The position goes into
// n_value.
void writeSessionRow(db::Database &database, const std::string &name, const std::string &value, int position) {
    db::Query q(database.name());
    q.setSqlText("insert into norva.norva_session (name, c_value, n_value) values (:name, :c_value, :n_value)");
    q.bindText("name", "*BDE*" + name);
    q.bindText("c_value", value);
    q.bindFloat("n_value", position);
    q.execSql();
}

// Runs Qt's loop until no window of the library is visible any more.
void runUntilNoWindowIsVisible() {
    // The first check comes about 100 ms after the start, so the loop also ends when no window was
    // ever shown.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) return;
        loop.quit();
    });
    poll.start(100);
    loop.exec();
}

}  // namespace

std::string defaultLibraryPath() {
    if (const char *path = std::getenv("CONFERENCIA_LIBRARY"); path && *path) return path;
    const std::string beside = executableFolder() + "/libconferencia.so";
    std::error_code ec;
    if (std::filesystem::exists(beside, ec)) return beside;
    return std::string(CONFERENCIA_INSTALL_MODULEDIR) + "/libconferencia.so";
}

int runHost(const HostOptions &options) {
    // Through ODBC the host hands over its SQLHDBC; its connection string
    // stays its own (it may hold a password) and is not written for the library.
    const bool odbc = !options.odbcConnection.empty();
    if (odbc) db::registerOdbcDriver();
    else db::registerEmbeddedDriver();
    db::Database host("HOST", odbc ? db::odbc::kDriverName : CONFERENCIA_DRIVER_SQLITE_ORACLE);
    db::ConnectionParams params({"USER NAME=" + options.userName, "PASSWORD=" + options.password});
    if (!odbc) params = db::ConnectionParams({"SERVER NAME=" + options.databaseFile, "USER NAME=" + options.userName,
                                              "PASSWORD=" + options.password});
    host.setParams(odbc ? db::ConnectionParams({std::string(db::odbc::kConnectionParam) + "=" + options.odbcConnection})
                        : params);
    host.open();
    host.startTransaction();

    // The connection parameters for the library, then its own two.
    int position = 1;
    for (const auto &line : params.lines()) {
        const auto equals = line.find('=');
        writeSessionRow(host, line.substr(0, equals), equals == std::string::npos ? "" : line.substr(equals + 1),
                        position++);
    }
    writeSessionRow(host, "LANGUAGE", std::to_string(options.language), position++);
    writeSessionRow(host, "DEFAULT COMPANY", db::formatNumber(options.company), position++);
    {
        db::Query company(host.name());
        company.setSqlText("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); END;");
        company.bindFloat("e", options.company);
        company.execSql();
    }

    conferencia_db_handle handle =
        db::makeHostHandle(odbc ? CONFERENCIA_KIND_ODBC : CONFERENCIA_KIND_SQLITE, host.connection().nativeHandle());
    int result = 0;
    const auto after = [&options](const char *call) {
        if (options.afterCall) options.afterCall(call);
    };
    {
        LoadedLibrary library(options.libraryPath.empty() ? defaultLibraryPath() : options.libraryPath);
        const auto dbSync = library.entryPoint<DBSyncFunction>("DBSync");
        const auto launch = library.entryPoint<LaunchFunction>("Ex_F_ConsultaFinanceiroContabil");
        const auto libExit = library.entryPoint<LibExitFunction>("LibExit");
        try {
            dbSync(0, &handle, 0);
            after("DBSync");
            launch(0, options.modal ? 1 : 0);
            after("Ex_F_ConsultaFinanceiroContabil");
            if (!options.modal) runUntilNoWindowIsVisible();
        } catch (const std::exception &e) {
            std::cerr << e.what() << '\n';
            result = 1;
        }
        libExit();
        after("LibExit");
    }
    after("dlclose");
    host.rollback();
    return result;
}

}  // namespace conferencia::shell
