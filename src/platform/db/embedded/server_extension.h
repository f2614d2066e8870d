#pragma once
// Finds the embedded server's extension, libnorva_server.so, and loads it
// into a connection that lacks the server's objects. Loading, not linking:
// the callbacks it registers then live in the extension, which SQLite keeps
// mapped until that connection closes, whatever becomes of the code that
// asked for it (a host may unload the library long before it closes its
// connection).

#include <sqlite3.h>

#include <string>

namespace conferencia::db {

/// Where the extension is looked for first (tests point at the build tree).
/// Empty: the folder of the binary holding this code, then the installed
/// module folder (lib/<multiarch>/conferencia), then the dynamic linker's
/// search path.
void setServerExtensionFile(std::string path);

/// The file that ensureServerExtension loads.
std::string serverExtensionFile();

/// True when the connection has the server's objects already.
bool hasServerExtension(sqlite3 *db);

/// Loads the extension unless the connection has it. Extension loading is
/// switched on for the load only and left as the connection had it. Throws
/// DbError (Connection) when the extension is missing or refuses.
void ensureServerExtension(sqlite3 *db);

}  // namespace conferencia::db
