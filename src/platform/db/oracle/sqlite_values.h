#pragma once
// Reading the arguments of Oracle's functions as SQLite hands them over.
//
// Internal linkage on purpose: these sources are built both into the client
// library and into the server extension (where sqlite3_* goes through the
// loader's API table), and each must call its own.

#include <sqlite3.h>

#include <cstddef>
#include <string_view>

namespace conferencia::oracle {

/// The value's text (UTF-8), empty for NULL.
[[maybe_unused]] static std::string_view textOf(sqlite3_value *v) {
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

/// True when any of the arguments is NULL.
[[maybe_unused]] static bool anyNull(int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

}  // namespace conferencia::oracle
