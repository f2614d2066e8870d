#pragma once
// A host application as the ERP runs the library: it opens its own
// connection, leaves the connection parameters for the library in the
// session table inside an open transaction, sets the session's company,
// loads the library with dlopen, hands it the connection (DBSync), launches
// the consultation and, once no library window is open, calls LibExit,
// rolls its transaction back and unloads the library.

#include <functional>
#include <string>

#include "data/settings.h"

namespace conferencia::shell {

struct HostOptions {
    std::string databaseFile;   // the embedded database to open
    std::string odbcConnection; // or the ODBC connection string to connect with
    std::string userName;       // the host's own login
    std::string password;
    bool modal = true;
    int language = 1;           // written as the LANGUAGE row
    double company = 1;         // made current and written as DEFAULT COMPANY
    std::string libraryPath;    // libconferencia.so; empty: defaultLibraryPath()
    /// Told after each call into the library ("DBSync",
    /// "Ex_F_ConsultaFinanceiroContabil", "LibExit") and after the unloading
    /// ("dlclose"): a test looks at the host's state there.
    std::function<void(const std::string &call)> afterCall;
};

/// The path in $CONFERENCIA_LIBRARY when set, else libconferencia.so in the
/// folder of the running executable (the build tree), else the installed one.
std::string defaultLibraryPath();

/// Runs the host. Needs a QApplication. Returns 0, or 1 after writing the
/// error of an entry point to standard error (LibExit, the rollback and the
/// unloading still happen). Errors before the library is loaded throw.
int runHost(const HostOptions &options);

}  // namespace conferencia::shell
