#pragma once
// The shared data module logged in by itself on a database file or through
// an ODBC connection string, as the library does before any host hands it a
// connection.

#include <memory>
#include <optional>
#include <string>

#include "data/datamodule_library.h"
#include "platform/secrets/secret_memory.h"

namespace conferencia::cli {

class Arguments;

/// Where a command logs in: "--database FILE" or "--odbc CONNECTION".
struct LoginTarget {
    std::string databaseFile;
    std::string odbcConnection;  // may hold a password: never shown
};

/// The target the arguments name; std::nullopt when they name none.
/// UsageError when they name both.
std::optional<LoginTarget> optionalLoginTarget(const Arguments &a);
/// The same, with a UsageError when the arguments name none.
LoginTarget requiredLoginTarget(const Arguments &a);

/// The process is not dumpable while an OwnLogin lives: its module holds
/// the passwords of the settings.
class OwnLogin {
public:
    /// Checks that the file exists; the login itself happens on first use.
    OwnLogin(const std::string &databaseFile, long long company) : OwnLogin(LoginTarget{databaseFile, {}}, company) {}
    OwnLogin(const LoginTarget &target, long long company);
    data::TDataModule_Library &module() { return *module_; }

private:
    // First, so that the secrets read after it are never in a core file.
    secrets::UndumpableScope undumpable_;
    std::unique_ptr<data::TDataModule_Library> module_;
};

}  // namespace conferencia::cli
