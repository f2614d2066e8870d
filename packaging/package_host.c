/* A host as a packaged system runs one: built against the installed
 * conferencia.h, it loads the extension and the library by the paths that
 * pkg-config gives (LIBRARY_FILE, EXTENSION_FILE), follows the header's
 * order on a demo database and hands its connection to the library.
 *   package_host DATABASE
 * Exit code 0 when the library took the connection. */
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>

#include <conferencia.h>

static int fail(const char *what, const char *why) {
    fprintf(stderr, "%s: %s\n", what, why ? why : "?");
    return 1;
}

static int run(sqlite3 *db, const char *sql) {
    char *error = NULL;
    const int rc = sqlite3_exec(db, sql, NULL, NULL, &error);
    if (rc != SQLITE_OK) fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

static long long count(sqlite3 *db, const char *sql) {
    sqlite3_stmt *stmt = NULL;
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, NULL) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

int main(int argc, char **argv) {
    if (argc != 2) return fail("uso", "package_host DATABASE");
    sqlite3 *db = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK)
        return fail(argv[1], sqlite3_errmsg(db));
    char *error = NULL;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, 0);
    if (sqlite3_load_extension(db, EXTENSION_FILE, 0, &error) != SQLITE_OK) return fail(EXTENSION_FILE, error);
    if (!run(db, "INSERT INTO NORVA__NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '1', 1),"
                 " ('*BDE*DEFAULT COMPANY', '1', 2)") ||
        !run(db, "DELETE FROM NORVA__PKG_NORVA_ESTADO; INSERT INTO NORVA__PKG_NORVA_ESTADO (CODIGO_EMPRESA) VALUES (1)"))
        return 1;

    void *library = dlopen(LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!library) return fail(LIBRARY_FILE, dlerror());
    conferencia_DBSync_fn dbsync;
    conferencia_LibExit_fn libexit;
    conferencia_ultimo_erro_fn ultimo_erro;
    void *found[3] = {dlsym(library, "DBSync"), dlsym(library, "LibExit"), dlsym(library, "conferencia_ultimo_erro")};
    if (!found[0] || !found[1] || !found[2]) return fail(LIBRARY_FILE, "an entry point is missing");
    memcpy(&dbsync, &found[0], sizeof dbsync);
    memcpy(&libexit, &found[1], sizeof libexit);
    memcpy(&ultimo_erro, &found[2], sizeof ultimo_erro);

    conferencia_db_handle handle = {CONFERENCIA_HANDLE_MAGIC, sizeof handle, CONFERENCIA_KIND_SQLITE, 1, db};
    dbsync(0, &handle, 0);
    int status = 0;
    if (strcmp(ultimo_erro(), "") != 0) status = fail("DBSync", ultimo_erro());
    else if (count(db, "SELECT count(*) FROM NORVA__NORVA_SESSION WHERE NAME LIKE '*BDE*%'") != 0)
        status = fail("DBSync", "the session rows are still there");
    libexit();
    if (dlclose(library) != 0) status = fail("dlclose", dlerror());
    if (count(db, "SELECT count(*) FROM NORVA_FIS__EMPRESA") < 1) status = fail("the connection after dlclose", sqlite3_errmsg(db));
    sqlite3_close(db);
    if (status == 0) printf("host ok\n");
    return status;
}
