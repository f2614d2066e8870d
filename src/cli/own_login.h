#pragma once
// The shared data module logged in by itself on a database file, as the
// library does before any host hands it a connection.

#include <memory>
#include <string>

#include "data/datamodule_library.h"

namespace conferencia::cli {

class OwnLogin {
public:
    /// Checks that the file exists; the login itself happens on first use.
    OwnLogin(const std::string &databaseFile, long long company);
    data::TDataModule_Library &module() { return *module_; }

private:
    std::unique_ptr<data::TDataModule_Library> module_;
};

}  // namespace conferencia::cli
