/* A host written in C, as an ERP maker would write one against
 * conferencia.h alone: it opens its own connection to the embedded
 * database, loads libconferencia.so with dlopen, runs the documented order
 * and the failure cases, unloads and reloads the library, and finally
 * closes its own connection, which must still work after the library is
 * gone.
 *
 *   c_host LIBRARY EXTENSION DATABASE [WINDOW_CLOSER]
 *
 * Without WINDOW_CLOSER only the calls that open no window run. With it (a
 * test library that closes every window a moment after it shows) the
 * failure cases run too: each shows its message to the user; a modeless
 * launch is refused outside an event loop and works inside a GLib main
 * loop. Every call from a second thread is refused with a message and
 * changes nothing. With C_HOST_OWN_THREAD set in the environment only a
 * host that makes every call on a second thread runs. Exit code 0 when every
 * check passed. */
#include <dlfcn.h>
#include <locale.h>
#include <pthread.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "conferencia.h"

static int failures = 0;

#define CHECK(condition, ...)                                  \
    do {                                                       \
        if (!(condition)) {                                    \
            ++failures;                                        \
            fprintf(stderr, "FALHOU (%s:%d): ", __FILE__, __LINE__); \
            fprintf(stderr, __VA_ARGS__);                      \
            fprintf(stderr, "\n");                             \
        }                                                      \
    } while (0)

typedef struct Library {
    void *dl;
    conferencia_DBSync_fn DBSync;
    conferencia_Ex_F_ConsultaFinanceiroContabil_fn Ex_F_ConsultaFinanceiroContabil;
    conferencia_LibExit_fn LibExit;
    conferencia_ultimo_erro_fn ultimo_erro;
} Library;

static const char *libraryPath;

/* dlsym's object pointer into a function pointer, as POSIX allows. */
static void symbol(void *dl, const char *name, void *functionPointer, size_t size) {
    void *found = dlsym(dl, name);
    if (!found) {
        fprintf(stderr, "dlsym %s: %s\n", name, dlerror());
        exit(2);
    }
    memcpy(functionPointer, &found, size);
}
static const char *(*windowsClosed)(void);

static Library load(void) {
    Library l;
    l.dl = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (!l.dl) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        exit(2);
    }
    symbol(l.dl, "DBSync", &l.DBSync, sizeof l.DBSync);
    symbol(l.dl, "Ex_F_ConsultaFinanceiroContabil", &l.Ex_F_ConsultaFinanceiroContabil,
           sizeof l.Ex_F_ConsultaFinanceiroContabil);
    symbol(l.dl, "LibExit", &l.LibExit, sizeof l.LibExit);
    symbol(l.dl, "conferencia_ultimo_erro", &l.ultimo_erro, sizeof l.ultimo_erro);
    return l;
}

static void unload(Library *l) {
    CHECK(dlclose(l->dl) == 0, "dlclose: %s", dlerror());
    memset(l, 0, sizeof *l);
}

static void exec(sqlite3 *db, const char *sql) {
    char *error = NULL;
    if (sqlite3_exec(db, sql, NULL, NULL, &error) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
        exit(2);
    }
}

static long long count(sqlite3 *db, const char *sql) {
    sqlite3_stmt *stmt = NULL;
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, NULL) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

static void writeSessionRow(sqlite3 *db, const char *name, const char *value, int position) {
    sqlite3_stmt *stmt = NULL;
    sqlite3_prepare_v2(db, "INSERT INTO NORVA__NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)", -1, &stmt,
                       NULL);
    char full[128];
    snprintf(full, sizeof full, "*BDE*%s", name);
    sqlite3_bind_text(stmt, 1, full, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, value, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 3, position);
    CHECK(sqlite3_step(stmt) == SQLITE_DONE, "session row: %s", sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
}

/* The host's side of steps 2 and 3 of conferencia.h. */
static void prepareSession(sqlite3 *db) {
    writeSessionRow(db, "LANGUAGE", "1", 1);
    writeSessionRow(db, "DEFAULT COMPANY", "1", 2);
    exec(db, "DELETE FROM NORVA__PKG_NORVA_ESTADO; INSERT INTO NORVA__PKG_NORVA_ESTADO (CODIGO_EMPRESA) VALUES (1)");
}

static sqlite3 *openConnection(const char *path) {
    sqlite3 *db = NULL;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) {
        fprintf(stderr, "open %s: %s\n", path, sqlite3_errmsg(db));
        exit(2);
    }
    return db;
}

static conferencia_db_handle handleOf(sqlite3 *db) {
    conferencia_db_handle h;
    memset(&h, 0, sizeof h);
    h.magic = CONFERENCIA_HANDLE_MAGIC;
    h.size = sizeof h;
    h.kind = CONFERENCIA_KIND_SQLITE;
    h.open = 1;
    h.native = db;
    return h;
}

/* The windows closed since the last look contain `text`. */
static int windowShown(const char *text) { return windowsClosed && strstr(windowsClosed(), text) != NULL; }

static const char *kConsultation = "Consulta Conferência Financeira";

/* The host's locale as the host set it, after each call into the library. */
static int keepsCLocale = 0;
static void checkLocaleKept(const char *after) {
    if (!keepsCLocale) return;
    char text[16];
    snprintf(text, sizeof text, "%.1f", 1.5); /* locale-dependent on purpose */
    const char *numeric = setlocale(LC_NUMERIC, NULL);
    CHECK(strcmp(text, "1.5") == 0 && numeric && strcmp(numeric, "C") == 0,
          "the host's locale changed after %s: %s, LC_NUMERIC %s", after, text, numeric ? numeric : "?");
}

/* A host with a GLib main loop, GLib taken with dlopen so that this file
 * needs no GLib headers. The modeless launch runs from an idle callback. */
typedef int (*GSourceFunc)(void *);
static struct {
    void *(*main_loop_new)(void *, int);
    void (*main_loop_run)(void *);
    void (*main_loop_quit)(void *);
    void (*main_loop_unref)(void *);
    unsigned (*idle_add)(GSourceFunc, void *);
    unsigned (*timeout_add)(unsigned, GSourceFunc, void *);
} glib;
static Library *modelessLibrary;

static int launchModeless(void *unused) {
    (void)unused;
    modelessLibrary->Ex_F_ConsultaFinanceiroContabil(0, 0);
    CHECK(strcmp(modelessLibrary->ultimo_erro(), "") == 0, "modeless launch in a GLib loop: %s",
          modelessLibrary->ultimo_erro());
    return 0;
}

static int quitLoop(void *loop) {
    glib.main_loop_quit(loop);
    return 0;
}

static void runModelessInGlibLoop(Library *l) {
    void *dl = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        fprintf(stderr, "dlopen glib: %s\n", dlerror());
        exit(2);
    }
    symbol(dl, "g_main_loop_new", &glib.main_loop_new, sizeof glib.main_loop_new);
    symbol(dl, "g_main_loop_run", &glib.main_loop_run, sizeof glib.main_loop_run);
    symbol(dl, "g_main_loop_quit", &glib.main_loop_quit, sizeof glib.main_loop_quit);
    symbol(dl, "g_main_loop_unref", &glib.main_loop_unref, sizeof glib.main_loop_unref);
    symbol(dl, "g_idle_add", &glib.idle_add, sizeof glib.idle_add);
    symbol(dl, "g_timeout_add", &glib.timeout_add, sizeof glib.timeout_add);
    modelessLibrary = l;
    void *loop = glib.main_loop_new(NULL, 0);
    glib.idle_add(launchModeless, NULL);
    glib.timeout_add(2000, quitLoop, loop);
    glib.main_loop_run(loop);
    glib.main_loop_unref(loop);
    dlclose(dl);
}

/* The three calls from a thread other than the host's user-interface one:
 * each returns at once, refused, with its message on that thread. */
typedef struct OtherThreadCalls {
    Library *library;
    conferencia_db_handle *handle;
    char messages[3][512];
} OtherThreadCalls;

static void *callFromOtherThread(void *argument) {
    OtherThreadCalls *calls = argument;
    calls->library->DBSync(0, calls->handle, 0);
    snprintf(calls->messages[0], sizeof calls->messages[0], "%s", calls->library->ultimo_erro());
    calls->library->Ex_F_ConsultaFinanceiroContabil(0, 1);
    snprintf(calls->messages[1], sizeof calls->messages[1], "%s", calls->library->ultimo_erro());
    calls->library->LibExit();
    snprintf(calls->messages[2], sizeof calls->messages[2], "%s", calls->library->ultimo_erro());
    return NULL;
}

/* A host whose every call comes from one thread of its own, not the main one. */
static void *callEverythingFromThisThread(void *argument) {
    OtherThreadCalls *calls = argument;
    calls->library->DBSync(0, calls->handle, 0);
    snprintf(calls->messages[0], sizeof calls->messages[0], "%s", calls->library->ultimo_erro());
    calls->library->LibExit();
    snprintf(calls->messages[2], sizeof calls->messages[2], "%s", calls->library->ultimo_erro());
    return NULL;
}

static void checkRefusedFromOtherThread(Library *l, conferencia_db_handle *handle) {
    OtherThreadCalls calls;
    memset(&calls, 0, sizeof calls);
    calls.library = l;
    calls.handle = handle;
    pthread_t thread;
    if (pthread_create(&thread, NULL, callFromOtherThread, &calls) != 0) {
        fprintf(stderr, "pthread_create falhou\n");
        exit(2);
    }
    pthread_join(thread, NULL);
    const char *names[] = {"DBSync", "Ex_F_ConsultaFinanceiroContabil", "LibExit"};
    for (int i = 0; i < 3; ++i)
        CHECK(strstr(calls.messages[i], "linha de execução") != NULL, "%s from another thread: '%s'", names[i],
              calls.messages[i]);
    CHECK(!windowShown(kConsultation), "a launch from another thread showed the consultation");
    CHECK(strcmp(l->ultimo_erro(), "") == 0, "the refusals reached this thread: '%s'", l->ultimo_erro());
}

/* A host that makes every call on a thread of its own: they work there, a
 * call from the main thread is refused, and the main thread unloads. Qt's
 * objects cannot be destroyed there: the library leaves them to the process
 * (run without the leak check). */
static void runOnAThreadOfItsOwn(sqlite3 *db, conferencia_db_handle *handle) {
    prepareSession(db);
    Library l = load();
    OtherThreadCalls calls;
    memset(&calls, 0, sizeof calls);
    calls.library = &l;
    calls.handle = handle;
    pthread_t thread;
    if (pthread_create(&thread, NULL, callEverythingFromThisThread, &calls) != 0) exit(2);
    pthread_join(thread, NULL);
    CHECK(strcmp(calls.messages[0], "") == 0, "DBSync on the host's own thread: %s", calls.messages[0]);
    CHECK(strcmp(calls.messages[2], "") == 0, "LibExit on the host's own thread: %s", calls.messages[2]);
    l.LibExit();
    CHECK(strstr(l.ultimo_erro(), "linha de execução") != NULL, "LibExit from the main thread: '%s'", l.ultimo_erro());
    unload(&l);
}

int main(int argc, char **argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: c_host LIBRARY EXTENSION DATABASE [WINDOW_CLOSER]\n");
        return 2;
    }
    /* A desktop host takes the user's regional settings (under pt_BR.UTF-8
       the C library writes 1234,56); the library must not depend on them.
       Another keeps the "C" locale whatever the environment says
       (C_HOST_KEEPS_C_LOCALE): the library must leave it so. */
    keepsCLocale = getenv("C_HOST_KEEPS_C_LOCALE") != NULL;
    if (!keepsCLocale) setlocale(LC_ALL, "");
    libraryPath = argv[1];
    const char *extension = argv[2];
    const int withWindows = argc > 4;
    if (withWindows) {
        void *closer = dlopen(argv[4], RTLD_NOW | RTLD_GLOBAL);
        if (!closer) {
            fprintf(stderr, "dlopen: %s\n", dlerror());
            return 2;
        }
        symbol(closer, "janelas_fechadas", &windowsClosed, sizeof windowsClosed);
    }

    /* Steps 2 and 3: the host's connection with the server extension. */
    sqlite3 *db = openConnection(argv[3]);
    char *error = NULL;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, NULL);
    if (sqlite3_load_extension(db, extension, NULL, &error) != SQLITE_OK) {
        fprintf(stderr, "load extension: %s\n", error ? error : "?");
        return 2;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, NULL);
    exec(db, "BEGIN");
    prepareSession(db);
    conferencia_db_handle handle = handleOf(db);
    if (getenv("C_HOST_OWN_THREAD")) {
        runOnAThreadOfItsOwn(db, &handle);
        exec(db, "ROLLBACK");
        CHECK(sqlite3_close(db) == SQLITE_OK, "closing the host's connection: %s", sqlite3_errmsg(db));
        if (failures) fprintf(stderr, "%d verificação(ões) falharam\n", failures);
        else printf("c_host: ok\n");
        return failures ? 1 : 0;
    }

    /* The documented order. */
    Library l = load();
    if (withWindows) {
        /* A launch before DBSync logs in by itself with the user's settings. */
        l.Ex_F_ConsultaFinanceiroContabil(0, 1);
        CHECK(strcmp(l.ultimo_erro(), "") == 0, "launch before DBSync: %s", l.ultimo_erro());
        CHECK(windowShown(kConsultation), "launch before DBSync showed no consultation");
    }
    l.DBSync(0, &handle, 0);
    CHECK(strcmp(l.ultimo_erro(), "") == 0, "DBSync: %s", l.ultimo_erro());
    checkLocaleKept("DBSync");
    CHECK(count(db, "SELECT count(*) FROM NORVA__NORVA_SESSION WHERE NAME LIKE '*BDE*%'") == 0,
          "DBSync left the host's rows");
    checkRefusedFromOtherThread(&l, &handle);
    if (withWindows) {
        l.Ex_F_ConsultaFinanceiroContabil(0, 1);
        CHECK(strcmp(l.ultimo_erro(), "") == 0, "modal launch: %s", l.ultimo_erro());
        CHECK(windowShown(kConsultation), "the modal launch showed no consultation");

        /* No Qt or GLib loop in this host: a modeless launch is refused. */
        l.Ex_F_ConsultaFinanceiroContabil(0, 0);
        CHECK(strstr(l.ultimo_erro(), "laço de mensagens") != NULL, "modeless launch: '%s'", l.ultimo_erro());
        CHECK(!windowShown(kConsultation), "a modeless window was shown without an event loop");

        runModelessInGlibLoop(&l);
        CHECK(windowShown(kConsultation), "the modeless launch in a GLib loop showed no consultation");

        /* Bad, NULL, closed handles and an unknown kind: a message, no abort. */
        conferencia_db_handle bad = handle;
        bad.magic = 0;
        conferencia_db_handle closed = handle;
        closed.open = 0;
        conferencia_db_handle unknownKind = handle;
        unknownKind.kind = 77;
        struct {
            const char *name;
            void *handle;
        } cases[] = {{"NULL", NULL}, {"bad", &bad}, {"closed", &closed}, {"unknown kind", &unknownKind}};
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            l.DBSync(0, cases[i].handle, 0);
            CHECK(strcmp(l.ultimo_erro(), "") != 0, "DBSync with a %s handle reported nothing", cases[i].name);
            const char *shown = windowsClosed();
            CHECK(shown[0] != '\0', "DBSync with a %s handle showed no message", cases[i].name);
        }
        /* After a refused handle the library does not log in to the
         * settings' database (which exists here) behind the host's back. */
        l.Ex_F_ConsultaFinanceiroContabil(0, 1);
        CHECK(strstr(l.ultimo_erro(), "DBSync") != NULL, "launch after a refused DBSync: '%s'", l.ultimo_erro());
        CHECK(!windowShown(kConsultation), "a launch after a refused DBSync showed a consultation");
        windowsClosed();
        /* The connection is the host's own again. */
        l.DBSync(0, &handle, 0);
        CHECK(strcmp(l.ultimo_erro(), "") == 0, "DBSync after the failures: %s", l.ultimo_erro());
    }
    /* The refused LibExit left the library at work on this thread. */
    if (withWindows) {
        l.Ex_F_ConsultaFinanceiroContabil(0, 1);
        CHECK(strcmp(l.ultimo_erro(), "") == 0, "modal launch after the refusals: %s", l.ultimo_erro());
        CHECK(windowShown(kConsultation), "no consultation after the refusals");
    }
    l.LibExit();
    CHECK(strcmp(l.ultimo_erro(), "") == 0, "LibExit: %s", l.ultimo_erro());
    checkLocaleKept("LibExit");
    l.LibExit();
    CHECK(strcmp(l.ultimo_erro(), "") == 0, "LibExit twice: %s", l.ultimo_erro());
    if (withWindows) {
        l.DBSync(0, &handle, 0);
        CHECK(strstr(l.ultimo_erro(), "LibExit") != NULL, "DBSync after LibExit: '%s'", l.ultimo_erro());
        l.Ex_F_ConsultaFinanceiroContabil(0, 1);
        CHECK(strstr(l.ultimo_erro(), "LibExit") != NULL, "launch after LibExit: '%s'", l.ultimo_erro());
        CHECK(!windowShown(kConsultation), "a launch after LibExit showed the consultation");
        windowsClosed();
    }
    unload(&l);

    /* Unload and reload. */
    prepareSession(db);
    l = load();
    l.DBSync(0, &handle, 0);
    CHECK(strcmp(l.ultimo_erro(), "") == 0, "DBSync after reload: %s", l.ultimo_erro());
    if (withWindows) {
        l.Ex_F_ConsultaFinanceiroContabil(0, 1);
        CHECK(windowShown(kConsultation), "the reloaded library showed no consultation");
    }
    l.LibExit();
    unload(&l);

    /* Unload without LibExit, on a connection without the extension: the
     * library loads it into that connection. */
    sqlite3 *plain = openConnection(argv[3]);
    conferencia_db_handle plainHandle = handleOf(plain);
    l = load();
    l.DBSync(0, &plainHandle, 0);
    CHECK(strcmp(l.ultimo_erro(), "") == 0, "DBSync on a connection without the extension: %s", l.ultimo_erro());
    unload(&l);
    CHECK(count(plain, "SELECT count(*) FROM NORVA__NORVA_SESSION") == 0, "the extension is not in that connection");
    CHECK(sqlite3_close(plain) == SQLITE_OK, "closing the second connection: %s", sqlite3_errmsg(plain));

    /* The host's connection outlives the library: its server objects still
     * answer, and it closes cleanly. */
    CHECK(count(db, "SELECT length(SRV_MENSAGEM_ERRO('ORA-01476: divisor is equal to zero'))") > 0,
          "the server's function after unload");
    CHECK(count(db, "SELECT length(ORA_TO_CHAR(1234.5, '9G999D00'))") > 0, "Oracle's function after unload");
    exec(db, "ROLLBACK");
    CHECK(sqlite3_close(db) == SQLITE_OK, "closing the host's connection: %s", sqlite3_errmsg(db));

    if (failures) fprintf(stderr, "%d verificação(ões) falharam\n", failures);
    else printf("c_host: ok\n");
    return failures ? 1 : 0;
}
