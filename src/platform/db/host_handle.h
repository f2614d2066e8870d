/* The connection handle a host hands to the library.
 *
 * A small C type so that any host, whatever its language, can fill it in.
 * The host owns the handle and the native connection it carries; the library
 * only borrows it and never closes it. */
#ifndef CONFERENCIA_HOST_HANDLE_H
#define CONFERENCIA_HOST_HANDLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks a handle filled in by a conforming host; anything else is refused. */
#define CONFERENCIA_HANDLE_MAGIC 0x4E4F5256u /* "NORV" */

/* Driver name of the embedded database: `native` is a `sqlite3*`. */
#define CONFERENCIA_DRIVER_SQLITE_ORACLE "SQLITE-ORACLE"

typedef struct conferencia_db_handle {
    uint32_t magic;     /* CONFERENCIA_HANDLE_MAGIC */
    const char *driver; /* driver name, e.g. CONFERENCIA_DRIVER_SQLITE_ORACLE */
    void *native;       /* the driver's native connection */
    int32_t open;       /* nonzero while the host keeps the connection open */
} conferencia_db_handle;

#ifdef __cplusplus
}
#endif

#endif
