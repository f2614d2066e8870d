#pragma once
// Users and role passwords of the embedded server, kept as salted
// PBKDF2-SHA256 hashes in a table that SQL statements cannot name.
// Passwords are never stored, logged or put into an error message.

#include <sqlite3.h>

#include <string>

namespace conferencia::server {

/// Creates or replaces a user. The name is stored in upper case, as Oracle
/// keeps unquoted names; the password is case-sensitive and may hold any
/// character (quotes, semicolons). Throws std::runtime_error on failure.
void setUserPassword(sqlite3 *db, const std::string &user, const std::string &password);

/// Creates or replaces the password of a role ("NORVA_USER").
void setRolePassword(sqlite3 *db, const std::string &role, const std::string &password);

/// True when the user exists and the password matches.
bool userPasswordMatches(sqlite3 *db, const std::string &user, const std::string &password);

/// 1 when the role exists and the password matches, 0 when the role exists
/// and it does not, -1 when the role does not exist.
int rolePasswordMatches(sqlite3 *db, const std::string &role, const std::string &password);

/// Upper-cases the letters a to z only, as the server does with names.
std::string upperAscii(std::string text);

}  // namespace conferencia::server
