/* conferencia.h - the C interface of libconferencia.so, the
 * "Consulta Conferência Financeira" plug-in library.
 *
 * Read this first if you write a host. The library is loaded with dlopen
 * into your process, borrows your open database connection and shows its
 * consultation window. It exports exactly these four functions, with the C
 * calling convention of the platform:
 *
 *   DBSync                            hand your connection to the library
 *   Ex_F_ConsultaFinanceiroContabil   open the consultation (modal or not)
 *   LibExit                           let go of everything before unloading
 *   conferencia_ultimo_erro           the failure of the last call, if any
 *
 * Link nothing of the library: `pkg-config --cflags conferencia` gives the
 * include path, `pkg-config --variable=library conferencia` the full path
 * of the file to dlopen and `pkg-config --variable=extension conferencia`
 * that of the server extension (libnorva_server.so) that an embedded
 * database needs. Both live off the dynamic linker's search path, in
 * /usr/lib/<multiarch>/conferencia/ (/usr/lib/x86_64-linux-gnu/conferencia/
 * on amd64): load them by that full path, never by the bare file name.
 *
 * ORDER A HOST FOLLOWS
 *  1. Make every call below on one thread, the one that runs your user
 *     interface (see YOUR CONNECTION for the library's own threads, which
 *     never touch your connection). With a QApplication of
 *     yours that is its thread; otherwise the thread of your first call
 *     becomes the library's. A call from any other thread does nothing: it
 *     returns at once and conferencia_ultimo_erro() on that thread says why
 *     (the message also goes to standard error; no window can be shown from
 *     there). Unload the library on that thread too: unloaded from another
 *     one, it cannot destroy its windows and leaves them to the process.
 *  2. Open your connection. For the embedded database (a sqlite3 file):
 *     sqlite3_open_v2 it with the system's SQLite library, libsqlite3.so.0
 *     (link -lsqlite3): the library calls that libsqlite3.so.0 on your
 *     sqlite3*, so the connection of a copy of SQLite compiled into your
 *     program cannot be handed over. Then load the server extension into
 *     it by the full path that pkg-config gives:
 *         sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, 0);
 *         sqlite3_load_extension(db,
 *             "/usr/lib/x86_64-linux-gnu/conferencia/libnorva_server.so",
 *             0, &error);
 *     The extension creates the session table norva.norva_session
 *     (physically the TEMP table NORVA__NORVA_SESSION) and the server's
 *     functions on that connection. (Should you skip it, DBSync loads it
 *     for you; it then stays loaded with your connection.)
 *  3. Write your connection parameters into the session table (a sqlite3
 *     host writes NORVA__NORVA_SESSION; norva.norva_session is its name in
 *     the library's dialect), one row per
 *     parameter: NAME = "*BDE*" followed by the parameter's name, C_VALUE =
 *     the value, N_VALUE = its position. The library reads "LANGUAGE"
 *     (1 Portuguese, 2 Spanish, 3 English) and "DEFAULT COMPANY". Set the
 *     session's company: BEGIN NORVA.PKG_NORVA.SET_EMPRESA(n); END; is the
 *     statement in the library's dialect (Oracle's, as through ODBC);
 *     plain SQLite does not take it, so a sqlite3 host runs what that
 *     procedure does, with n bound or written in:
 *         DELETE FROM NORVA__PKG_NORVA_ESTADO;
 *         INSERT INTO NORVA__PKG_NORVA_ESTADO (CODIGO_EMPRESA) VALUES (n);
 *     Nothing needs a commit.
 *  4. dlopen the library by its full path (pkg-config's `library`,
 *     "/usr/lib/x86_64-linux-gnu/conferencia/libconferencia.so" on amd64)
 *     with RTLD_NOW | RTLD_LOCAL and dlsym the functions (the typedefs
 *     below fit them).
 *  5. Fill a conferencia_db_handle for your connection and call DBSync.
 *     The library deletes your "*BDE*" rows; it never commits, rolls back or
 *     closes your connection. DBSync may be called again at any time.
 *  6. Call Ex_F_ConsultaFinanceiroContabil as often as you like.
 *     Modal (nonzero flag): the call runs the window's own message loop and
 *     returns when the window is closed; any host works.
 *     Modeless (0): the call shows the window and returns at once; the
 *     window lives on your message loop. It therefore needs one that
 *     dispatches Qt's events: a Qt host (a QApplication of yours), or a
 *     GLib main loop (g_main_loop_run and friends, which Qt's event
 *     dispatcher shares) from whose callback you make the call. Without
 *     either the call opens no window and fails with a clear message,
 *     instead of showing a window that never paints.
 *  7. When no window of the library is open any more, call LibExit. Calling
 *     it again does nothing. After it call nothing but LibExit.
 *  8. dlclose the library. Afterwards you may keep using and finally close
 *     your connection: every callback on it belongs to libnorva_server.so,
 *     which SQLite keeps loaded until that connection is closed. The library
 *     may be loaded again later (start again at step 4).
 *
 * YOUR CONNECTION WHILE THE LIBRARY WORKS
 *  The library runs statements on your connection only on your thread (the
 *  one of step 1), inside its calls and the events of its windows: DBSync,
 *  the company list, the lookups, the inconsistency report. It takes no lock
 *  of yours and keeps no statement open on your connection after the call
 *  or event that ran it. Between them your connection is yours, in any
 *  threading mode (SQLITE_OPEN_NOMUTEX included).
 *  A search runs long, so its statements go to a thread of the library's
 *  own, never on your connection: for the embedded database the library
 *  opens, at the start of each search, a second connection to your
 *  connection's file (sqlite3_db_filename(db, "main"), read-only when yours
 *  is), loads the server extension into it and copies your session over
 *  (the session table's rows, the company, the user, the enabled roles and
 *  the language settings); it closes that connection when the search ends.
 *  While a search runs your timers and callbacks may therefore use your
 *  connection freely. The search sees what is committed in the file, as
 *  another session would: rows your open transaction wrote are not in it,
 *  and a write of yours that keeps the file locked against readers for more
 *  than 5 seconds fails it with ORA-00054. The second connection shares the
 *  file's locks with yours only within one SQLite library: your sqlite3*
 *  must come from the system's libsqlite3.so.0 (step 2), which the library
 *  opens its connection with, not from a copy of SQLite compiled into your
 *  program.
 *  Where no second connection can be had - a private database (":memory:",
 *  a temporary one) or an ODBC connection, whose login the library does not
 *  know - the search runs on your connection on your thread, inside the
 *  call or event that started it: the window does not repaint and Cancelar
 *  does not answer until each statement ends, and no code of yours runs
 *  meanwhile. Writing a workbook also runs on a thread of the library's own;
 *  it reads rows already fetched and never touches a connection.
 *
 * AN ODBC CONNECTION
 *  A host that reaches its database through ODBC (unixODBC) hands over its
 *  connected SQLHDBC with kind CONFERENCIA_KIND_ODBC and follows the same
 *  order: write the "*BDE*" rows and set the session's company on that
 *  connection (step 3), then DBSync. The library reads the server with
 *  SQLGetInfo(SQL_DBMS_NAME): an Oracle server gets the library's
 *  statements as they are; an SQLite database reached through the SQLite
 *  ODBC driver needs the server extension loaded by the driver
 *  ("...;LoadExt=<path of libnorva_server.so>" in the connection string).
 *  The library never commits, rolls back, disconnects or frees your
 *  SQLHDBC or its environment; it frees each statement handle it allocates
 *  on it as soon as the statement is done.
 *
 *  Unloading without LibExit is tolerated: the library reports "Need call
 *  dxFinalize before free library!" on standard error and cleans up.
 *
 * A QT HOST
 *  The library uses your QApplication and changes nothing of it for good:
 *  your default locale (QLocale::setDefault) stays as you set it, and so do
 *  your translators. The library's windows get their regional format one by
 *  one (your default locale, or Brazil's where none is set, the "C"
 *  locale); Qt's own texts in the library's windows and dialogs (buttons,
 *  file and print dialogs, edit menus) come from Qt's Brazilian Portuguese
 *  translation, which the library installs only while it is at work - for
 *  the time of a call (a modal window's whole display included) and of an
 *  event of one of its windows - and removes again. Code of yours that runs
 *  in that time (a timer during a modal window) sees that translation too.
 *  The library's short date format is its own. A host without Qt gets an
 *  application object of the library, which keeps both for good. Either
 *  way the C library's locale (setlocale) stays as you set it: Qt's
 *  start-up inside the library sets it from the environment, and the
 *  library puts yours back at once.
 *
 * FAILURE
 *  No call lets an exception or a signal of its own out. When a call fails
 *  (a NULL, unknown or closed handle, a missing session table, an
 *  unreachable server, a call after LibExit ...) the library shows the
 *  message (in Portuguese) to the user - through its exception presenter
 *  once DBSync has installed it (in the server's words when the connection
 *  handed over is open and has norva.pkg_erro.mensagem_erro, else as it
 *  is; it never logs in to word one), through a plain error box before -
 *  and the call returns normally once the user has closed the box (both
 *  are modal: a host that runs without a person in front of it, such as
 *  an automated test, closes them itself).
 *  conferencia_ultimo_erro() then gives that message; after a
 *  call that succeeded it gives "". A pointer that is not a handle at all
 *  (freed or unmapped memory) cannot be detected.
 */
#ifndef CONFERENCIA_H
#define CONFERENCIA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks a handle filled in by a conforming host; anything else is refused. */
#define CONFERENCIA_HANDLE_MAGIC 0x4E4F5256u /* "NORV" */

/* Kinds of connection a handle may carry; `native` is then: */
#define CONFERENCIA_KIND_SQLITE 1 /* the host's sqlite3*, with the embedded database open */
#define CONFERENCIA_KIND_ODBC 2   /* the host's SQLHDBC, connected (SQLDriverConnect or SQLConnect) */
/* New kinds get new numbers; a library refuses a kind it does not know. */

/* The connection a host hands to DBSync. The host owns it and the
 * connection it carries; the library only borrows both during DBSync and
 * keeps the connection (not the structure) until the next DBSync or
 * LibExit. Later versions only append fields, so `size` tells the library
 * which fields a host filled in. */
typedef struct conferencia_db_handle {
    uint32_t magic; /* CONFERENCIA_HANDLE_MAGIC */
    uint32_t size;  /* sizeof(conferencia_db_handle) as the host was compiled */
    int32_t kind;   /* CONFERENCIA_KIND_* */
    int32_t open;   /* nonzero while the host keeps the connection open */
    void *native;   /* the connection, as `kind` says */
} conferencia_db_handle;

/* Hands the host's connection to the library. The first and third
 * arguments are ignored; `handle` points to a conferencia_db_handle. */
void DBSync(int32_t ignored1, void *handle, int32_t ignored3);

/* Opens the consultation window: `modal` nonzero shows it modally and
 * returns when it is closed; 0 shows it and returns at once. The first
 * argument is ignored. Before DBSync the library logs in by itself with the
 * settings of ~/.config/conferencia/conferencia.ini. */
void Ex_F_ConsultaFinanceiroContabil(int32_t ignored, uint8_t modal);

/* Removes what the library created. The host's connection stays open. */
void LibExit(void);

/* The message of the failure of the last call of the three above on this
 * thread (UTF-8), or "" when it succeeded; a call refused for coming from
 * another thread than the library's has its message here too. Valid until the next call on this
 * thread and while the library is loaded; never NULL. */
const char *conferencia_ultimo_erro(void);

/* For dlsym. */
typedef void (*conferencia_DBSync_fn)(int32_t, void *, int32_t);
typedef void (*conferencia_Ex_F_ConsultaFinanceiroContabil_fn)(int32_t, uint8_t);
typedef void (*conferencia_LibExit_fn)(void);
typedef const char *(*conferencia_ultimo_erro_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
