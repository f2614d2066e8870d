#include "server_extension.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <set>

#include "platform/db/db_error.h"
#include "platform/db/sqlite/sqlite_errors.h"

namespace conferencia::db {
namespace {

constexpr const char *kFileName = "libnorva_server.so";

std::string &overriddenFile() {
    static std::string path;
    return path;
}

std::string folderOfThisBinary() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void *>(&folderOfThisBinary), &info) || !info.dli_fname) return {};
    std::error_code ec;
    // For the program itself the name is its argv[0], a bare "conferencia"
    // when it was found on PATH: the kernel knows its file.
    const std::string name = info.dli_fname;
    const auto path = name.find('/') == std::string::npos ? std::filesystem::read_symlink("/proc/self/exe", ec)
                                                          : std::filesystem::canonical(name, ec);
    return ec ? std::string() : path.parent_path().string();
}

bool isFile(const std::string &path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// SQLite unloads the library when its start-up fails (a damaged database
// file), yet the functions it registered before failing stay on the
// connection, and closing the connection calls their destructors: the
// process holds its own reference, so the library's code stays mapped.
void keepLoaded(const std::string &file) {
    static std::mutex lock;
    static std::set<std::string> kept;
    const std::lock_guard guard(lock);
    if (kept.count(file) == 0 && ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) kept.insert(file);
}

}  // namespace

void setServerExtensionFile(std::string path) { overriddenFile() = std::move(path); }

std::string serverExtensionFile() {
    if (!overriddenFile().empty()) return overriddenFile();
    if (const std::string beside = folderOfThisBinary() + "/" + kFileName; isFile(beside)) return beside;
#ifdef CONFERENCIA_INSTALL_MODULEDIR
    if (const std::string installed = std::string(CONFERENCIA_INSTALL_MODULEDIR) + "/" + kFileName; isFile(installed))
        return installed;
#endif
    return kFileName;
}

bool hasServerExtension(sqlite3 *db) {
    sqlite3_stmt *probe = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT NORVA_SERVIDOR_CATALOGO()", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    return rc == SQLITE_OK;
}

void ensureServerExtension(sqlite3 *db) {
    if (hasServerExtension(db)) return;
    const std::string file = serverExtensionFile();
    keepLoaded(file);
    int wasEnabled = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, -1, &wasEnabled);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char *error = nullptr;
    const int rc = sqlite3_load_extension(db, file.c_str(), nullptr, &error);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, wasEnabled, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        // The server's start-up could not take the file: another program
        // holds it, as a busy Oracle resource.
        if (reason.find("database is locked") != std::string::npos) {
            const char *database = sqlite3_db_filename(db, "main");
            throw DbError(ErrorCategory::Server, 54,
                          "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired (o arquivo de "
                          "banco de dados " + std::string(database ? database : "") +
                              " está bloqueado por outra conexão)");
        }
        // The server's start-up read a damaged file: the file is the cause,
        // not the extension.
        if (const std::string damage = sqlite::damageReported(reason); !damage.empty())
            throw sqlite::damagedFileError(db, damage);
        throw DbError::connection("não foi possível carregar a extensão do servidor " + file + ": " + reason);
    }
}

}  // namespace conferencia::db
