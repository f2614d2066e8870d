#pragma once
// Included first in every source compiled into libnorva_server.so (the
// build forces it with -include): SQLite's calls then go through the API
// table that the loading connection hands to the extension's entry point, so
// the extension works inside any process that has SQLite, whichever copy.
// The in-process build (conf_server) does not include it and calls SQLite
// directly.

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT3
