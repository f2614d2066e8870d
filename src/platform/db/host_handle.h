/* The connection handle a host hands to the library: the public
 * conferencia_db_handle of include/conferencia.h. Each driver says which
 * kind of handle it attaches (Driver::handleKind). */
#ifndef CONFERENCIA_HOST_HANDLE_H
#define CONFERENCIA_HOST_HANDLE_H

#include "conferencia.h"

/* Driver name of the embedded database, which attaches CONFERENCIA_KIND_SQLITE. */
#define CONFERENCIA_DRIVER_SQLITE_ORACLE "SQLITE-ORACLE"

#ifdef __cplusplus
namespace conferencia::db {

/// A handle of the current layout for an open native connection.
inline conferencia_db_handle makeHostHandle(int32_t kind, void *native) {
    return conferencia_db_handle{CONFERENCIA_HANDLE_MAGIC, sizeof(conferencia_db_handle), kind, native ? 1 : 0,
                                 native};
}

}  // namespace conferencia::db
#endif

#endif
