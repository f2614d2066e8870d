#include "sqlite_errors.h"

#include <string>
#include <string_view>

namespace conferencia::db::sqlite {
namespace {

std::string upper(std::string s) {
    for (auto &c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// The statement's first word is UPDATE.
bool isUpdate(const char *sql) {
    std::string_view s = sql ? sql : "";
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    return s.size() > 6 && upper(std::string(s.substr(0, 6))) == "UPDATE" && (s[6] == ' ' || s[6] == '\n' || s[6] == '\t');
}

}  // namespace

bool isDamagedFile(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

DbError damagedFileError(sqlite3 *db, const std::string &engineWords) {
    return DbError::connection(damagedFileText(db ? sqlite3_db_filename(db, "main") : nullptr) + " (" + engineWords + ")");
}

DbError serverErrorFrom(sqlite3 *db, int rc, sqlite3_stmt *failed) {
    const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const char *file = db ? sqlite3_db_filename(db, "main") : nullptr;
    // A damaged file is named: the user learns which file to restore.
    if (const std::string damage = damageReported(msg ? msg : ""); !damage.empty() || isDamagedFile(rc))
        return oracle::damagedBlockError(file, damage.empty() ? std::string(sqlite3_errstr(rc)) : damage);
    DbError error = serverErrorFromMessage(msg ? msg : "unknown error", failed && isUpdate(sqlite3_sql(failed)));
    // A busy file is named, so the user knows which database another
    // program holds.
    if (error.code() == 54 && file && *file)
        return DbError(ErrorCategory::Server, 54,
                       error.message() + " (o arquivo de banco de dados " + file + " está bloqueado por outra conexão)");
    return error;
}

}  // namespace conferencia::db::sqlite
