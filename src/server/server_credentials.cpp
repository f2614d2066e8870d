/*
 * Stores and checks the passwords of users and roles, which share one table and are told apart by
 * TIPO. Names are put in capitals on both writing and reading, so their ASCII case doesn't matter.
 */
#include "server_credentials.h"

#include <optional>

#include "password_hash.h"
#include "sqlite_statement.h"

namespace conferencia::server {

namespace {

// EmbeddedServer::checkLogin spells this value out in its SQL, so both must change together.
constexpr const char *kUser = "USUARIO";
constexpr const char *kRole = "PAPEL";

void store(sqlite3 *db, const char *kind, const std::string &name, const std::string &password) {
    // Hashed before any statement runs, so a failure here leaves the old password in place.
    PasswordHash hash = hashPassword(password);
    // A new password keeps the row (and with it the user's UID).
    SqliteStatement(db, "UPDATE NORVA__CREDENCIAL_SERVIDOR SET SAL = ?3, HASH = ?4, ITERACOES = ?5 "
                        "WHERE TIPO = ?1 AND NOME = ?2")
        .bind(1, kind)
        .bind(2, upperAscii(name))
        .bind(3, hash.saltHex)
        .bind(4, hash.hashHex)
        .bind(5, hash.iterations)
        .run();
    // Counts the rows of the latest completed write, so no other write may come between it and the
    // UPDATE. Zero means the name is new and needs an INSERT.
    if (sqlite3_changes(db) > 0) return;
    SqliteStatement(db,
                    "INSERT INTO NORVA__CREDENCIAL_SERVIDOR (TIPO, NOME, SAL, HASH, ITERACOES) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, kind)
        .bind(2, upperAscii(name))
        .bind(3, hash.saltHex)
        .bind(4, hash.hashHex)
        .bind(5, hash.iterations)
        .run();
}

// Empty when there is no such row, which lets callers tell an unknown name from a wrong password.
std::optional<PasswordHash> load(sqlite3 *db, const char *kind, const std::string &name) {
    SqliteStatement query(db,
                          "SELECT SAL, HASH, ITERACOES FROM NORVA__CREDENCIAL_SERVIDOR WHERE TIPO = ?1 AND NOME = ?2");
    query.bind(1, kind).bind(2, upperAscii(name));
    if (!query.step()) return std::nullopt;
    return PasswordHash{query.columnText(0), query.columnText(1), static_cast<int>(query.columnInt(2))};
}

}  // namespace

// Works byte by byte and independently of the locale: "josé" becomes "JOSé".
std::string upperAscii(std::string text) {
    for (auto &c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void setUserPassword(sqlite3 *db, const std::string &user, const std::string &password) {
    store(db, kUser, user, password);
}

void setRolePassword(sqlite3 *db, const std::string &role, const std::string &password) {
    store(db, kRole, role, password);
}

bool userPasswordMatches(sqlite3 *db, const std::string &user, const std::string &password) {
    auto stored = load(db, kUser, user);
    // An unknown user and a wrong password both give false, so the login can't tell them apart.
    return stored && verifyPassword(password, *stored);
}

int rolePasswordMatches(sqlite3 *db, const std::string &role, const std::string &password) {
    auto stored = load(db, kRole, role);
    if (!stored) return -1;
    return verifyPassword(password, *stored) ? 1 : 0;
}

}  // namespace conferencia::server
