// A Qt host written from conferencia.h alone, as ERP hosts are: its
// connection opened in SQLite's multi-thread mode (no mutex: the host uses it
// from its own thread only), and a timer of its own that queries that
// connection every two milliseconds, also while the library searches and
// exports. The library must leave the connection to the host's thread.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "conferencia.h"
#include "demo_fixture.h"
#include "qt_test_application.h"

namespace {

long long countOf(sqlite3 *db, const char *sql) {
    sqlite3_stmt *stmt = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

bool exec(sqlite3 *db, const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

QWidget *consultationWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Consulta Conferência Financeira")) return w;
    return nullptr;
}

template <typename T>
T *child(QWidget *window, const char *name) {
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

int shownRows(QWidget *window, const char *grid) {
    int rows = 0;
    for (QAbstractItemView *view : child<QWidget>(window, grid)->findChildren<QAbstractItemView *>())
        if (view->model()) rows = std::max(rows, view->model()->rowCount());
    return rows;
}

enum class Phase { Idle, Searching, Exporting };

// Counts the statements run on the host's connection from any other thread
// than the host's: the host sees every statement through its trace hook.
struct ThreadWatch {
    std::thread::id host = std::this_thread::get_id();
    std::atomic<int> statements{0}, fromOtherThreads{0};
    static int seen(unsigned, void *watch, void *, void *) {
        auto *self = static_cast<ThreadWatch *>(watch);
        ++self->statements;
        if (std::this_thread::get_id() != self->host) ++self->fromOtherThreads;
        return 0;
    }
};

// A database file, or a private in-memory database holding a copy of it,
// which no second connection can open.
sqlite3 *openHostConnection(const std::string &path, bool privateDatabase) {
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    EXPECT_EQ(sqlite3_open_v2(privateDatabase ? ":memory:" : path.c_str(), &db, flags, nullptr), SQLITE_OK);
    if (privateDatabase) {
        sqlite3 *file = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_backup *copy = sqlite3_backup_init(db, "main", file, "main");
        EXPECT_NE(copy, nullptr);
        EXPECT_EQ(sqlite3_backup_step(copy, -1), SQLITE_DONE);
        sqlite3_backup_finish(copy);
        sqlite3_close(file);
    }
    return db;
}

void runBusyHost(bool privateDatabase) {
    conferencia::testing::qtTestApplication();
    const std::string path = conferencia::testing::copyOfDemoDatabase("busy_host.db");
    const std::string workbook = std::filesystem::path(path).replace_extension(".xlsx").string();

    // Steps 2 and 3 of the header.
    sqlite3 *db = openHostConnection(path, privateDatabase);
    ASSERT_NE(db, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    ASSERT_EQ(sqlite3_load_extension(db, CONFERENCIA_SERVER_EXTENSION, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(exec(db, "BEGIN"));
    ASSERT_TRUE(exec(db,
                     "INSERT INTO NORVA__NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES "
                     "('*BDE*LANGUAGE', '1', 1), ('*BDE*DEFAULT COMPANY', '1', 2);"
                     "DELETE FROM NORVA__PKG_NORVA_ESTADO;"
                     "INSERT INTO NORVA__PKG_NORVA_ESTADO (CODIGO_EMPRESA) VALUES (1)"));
    const long long titles = countOf(db, "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER");
    ASSERT_GT(titles, 0);
    ThreadWatch watch;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &ThreadWatch::seen, &watch);

    // Step 4 and 5.
    void *library = dlopen(CONFERENCIA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<conferencia_DBSync_fn>(dlsym(library, "DBSync"));
    auto launch = reinterpret_cast<conferencia_Ex_F_ConsultaFinanceiroContabil_fn>(
        dlsym(library, "Ex_F_ConsultaFinanceiroContabil"));
    auto libExit = reinterpret_cast<conferencia_LibExit_fn>(dlsym(library, "LibExit"));
    auto lastError = reinterpret_cast<conferencia_ultimo_erro_fn>(dlsym(library, "conferencia_ultimo_erro"));
    ASSERT_TRUE(dbSync && launch && libExit && lastError);
    conferencia_db_handle handle{CONFERENCIA_HANDLE_MAGIC, sizeof(conferencia_db_handle), CONFERENCIA_KIND_SQLITE, 1, db};
    dbSync(0, &handle, 0);
    ASSERT_STREQ(lastError(), "");

    // The host's own timer.
    Phase phase = Phase::Idle;
    int duringSearch = 0, duringExport = 0, wrong = 0;
    QTimer hostTimer;
    QObject::connect(&hostTimer, &QTimer::timeout, [&] {
        if (countOf(db, "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER") != titles) ++wrong;
        if (phase == Phase::Searching) ++duringSearch;
        if (phase == Phase::Exporting) ++duringExport;
    });
    hostTimer.start(2);

    // The person in front of the screen answers the export's dialogs.
    QStringList messages;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto *files = qobject_cast<QFileDialog *>(w)) {
                files->selectFile(QString::fromStdString(workbook));
                QMetaObject::invokeMethod(files, "accept");
            } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
                messages << box->text();
                box->accept();
            }
        }
    });
    person.start(20);

    launch(0, 0);
    ASSERT_STREQ(lastError(), "");
    QWidget *window = consultationWindow();
    ASSERT_NE(window, nullptr);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    child<QLineEdit>(window, "EdtDataInicial")->setText(QDate::currentDate().addYears(-1).toString(QStringLiteral("dd/MM/yyyy")));
    child<QLineEdit>(window, "EdtDataFinal")->setText(today);
    child<QLineEdit>(window, "EdtDataBase")->setText(today);

    phase = Phase::Searching;
    child<QToolButton>(window, "B_Localiza")->click();
    phase = Phase::Idle;
    EXPECT_GT(shownRows(window, "cxGrid2"), 0) << messages.join(" | ").toStdString();

    std::filesystem::remove(workbook);
    phase = Phase::Exporting;
    child<QToolButton>(window, "bExcelTituloReceberFaturamento")->click();
    phase = Phase::Idle;
    EXPECT_TRUE(std::filesystem::exists(workbook));
    EXPECT_TRUE(messages.contains(QStringLiteral("Exportação do grid concluída."))) << messages.join(" | ").toStdString();

    window->close();
    QApplication::processEvents();
    hostTimer.stop();
    person.stop();
    libExit();
    EXPECT_STREQ(lastError(), "");
    dlclose(library);
    // The host's own text after the library is gone: Qt's font caches keep
    // the fonts the library's windows used, and nothing of them may point
    // into the unloaded library.
    for (const char *family : {"Liberation Sans", "DejaVu Sans", "Verdana", "Arial", "MS Sans Serif", "Arimo"})
        for (int points : {8, 9}) {
            QFont font(QString::fromLatin1(family));
            font.setPointSize(points);
            EXPECT_GT(QFontMetrics(font).horizontalAdvance(QStringLiteral("Conferência")), 0);
        }

    EXPECT_EQ(wrong, 0);
    EXPECT_GT(watch.statements.load(), duringSearch) << "the trace hook saw the host's own statements";
    EXPECT_EQ(watch.fromOtherThreads.load(), 0) << "statements on the host's connection off the host's thread";
    // A private database leaves the search on the host's thread.
    if (!privateDatabase) EXPECT_GT(duringSearch, 5) << "the window's thread served the host's timer during the search";
    EXPECT_GT(duringExport, 0);
    EXPECT_TRUE(exec(db, "ROLLBACK"));
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

TEST(BusyHost, QueriesItsConnectionWhileTheLibrarySearchesAndExports) { runBusyHost(false); }

TEST(BusyHost, OnAPrivateDatabaseTheSearchStaysOnTheHostsThread) { runBusyHost(true); }

}  // namespace
