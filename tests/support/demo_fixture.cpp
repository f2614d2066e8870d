/*
 * Builds one temporary folder holding a demo database and a matching settings file, and hands out
 * copies of that database. The first call to either public function triggers the build; later
 * calls reuse the same fixture. The build also points two environment variables at the folder, so
 * code that reads them must run afterwards.
 */
#include "demo_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/server_extension.h"
#include "server/demo_database.h"

namespace conferencia::testing {
namespace {

struct FolderRemover {
    std::string folder;
    ~FolderRemover() {
        std::error_code ec;
        // The error_code overload reports failure without throwing; an exception leaving this
        // destructor would end the program.
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

DemoFixture build() {
    DemoFixture f;
    std::string pattern = (std::filesystem::temp_directory_path() / "conferencia-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, hence the writable buffer.
    f.folder = ::mkdtemp(pattern.data());
    // Being static, this outlives build() and deletes the folder at normal program exit, copies
    // included.
    static FolderRemover remover{f.folder};
    f.databasePath = f.folder + "/demo.db";
    f.settingsPath = f.folder + "/conferencia.ini";
    f.settings.set(data::Settings::kRolePassword, "papel ' ;-- secreto");
    f.settings.set(data::Settings::kUserName, "demo");
    f.settings.set(data::Settings::kPassword, "demo-senha");
    f.settings.set(data::Settings::kServerName, f.databasePath);
    f.settings.save(f.settingsPath);
    ::setenv("CONFERENCIA_CONFIG", f.settingsPath.c_str(), 1);
    ::setenv("XDG_DATA_HOME", f.folder.c_str(), 1);

    server::DemoOptions options;
    options.seed = 7;
    options.scale = server::kMinimumDemoScale;
    options.rolePassword = *f.settings.value(data::Settings::kRolePassword);
    // Must match the user name and password stored in the settings above.
    options.users.push_back({"demo", "demo-senha"});
    server::createDemoDatabase(f.databasePath, options);
    db::setServerExtensionFile(CONFERENCIA_SERVER_EXTENSION_FILE);
    db::registerEmbeddedDriver();
    return f;
}

}  // namespace

const DemoFixture &demoFixture() {
    static const DemoFixture fixture = build();
    return fixture;
}

std::string copyOfDemoDatabase(const std::string &name) {
    const auto &f = demoFixture();
    const std::string path = f.folder + "/" + name;
    // Reusing a name replaces the earlier copy, discarding its changes.
    std::filesystem::copy_file(f.databasePath, path, std::filesystem::copy_options::overwrite_existing);
    // A fresh copy has fresh sequences.
    std::filesystem::remove(path + "-sequencias");
    return path;
}

}  // namespace conferencia::testing
