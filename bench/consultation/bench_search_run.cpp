// The consultation's search run, from the click on "&Localizar" to seven
// filled grids, against the database's own time to run the seven statements
// (the translated statements stepped to their last row through sqlite3).
//
// Usage: bench_search_run --database FILE [--runs N] [--empresa N]
//        [--de yyyy-mm-dd --ate yyyy-mm-dd --base yyyy-mm-dd]
// A demo database of 1,000,000 titles: bench_demo_db --scale 1000000 --out FILE.
// Logs in with the demo's bench credentials. Target: ratio <= 1.2.

#include <sqlite3.h>

#include <QApplication>
#include <QDate>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "consultation/U_ConsultaFinanceiroContabil.h"
#include "consultation/consultation_tabs.h"
#include "consultation/date_editor.h"
#include "consultation/lookup_combo.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/server_extension.h"
#include "platform/db/sqlite/oracle/translator.h"
#include "platform/grid/result_grid.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"
#include "server/embedded_server.h"

using namespace conferencia;

namespace {

double secondsOf(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Steps one translated statement to its end, reading every column; returns the rows.
size_t stepStatement(sqlite3 *db, const oracle::TranslatedStatement &t, const consultation::SearchInputs &in) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, t.steps.at(0).c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    for (size_t i = 0; i < t.parameterNames.size(); ++i) {
        const std::string &name = t.parameterNames[i];
        const int index = static_cast<int>(i) + 1;
        if (name == "codigo_empresa") {
            sqlite3_bind_double(stmt, index, in.codigoEmpresa);
        } else {
            const double day = name == "data_inicial" ? in.dataInicial : name == "data_final" ? in.dataFinal : in.dataBase;
            const std::string text = db::formatIso(day);
            sqlite3_bind_text(stmt, index, text.c_str(), -1, SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(stmt);
    size_t rows = 0;
    double sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) sink += sqlite3_column_bytes(stmt, c);
            else sink += sqlite3_column_double(stmt, c);
        }
    }
    sqlite3_finalize(stmt);
    if (sink == -1) std::printf("!");
    return rows;
}

std::string argument(int argc, char **argv, const std::string &name, const std::string &fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == "--" + name) return argv[i + 1];
    return fallback;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string path = argument(argc, argv, "database", "");
    if (path.empty()) {
        std::fprintf(stderr, "usage: bench_search_run --database FILE [--runs N] [--empresa N] [--de D --ate D --base D]\n");
        return 2;
    }
    const int runs = std::atoi(argument(argc, argv, "runs", "3").c_str());
    const QDate today = QDate::currentDate();
    auto day = [&](const char *name, const QDate &fallback) {
        const QDate d = QDate::fromString(QString::fromStdString(argument(argc, argv, name, "")), Qt::ISODate);
        return d.isValid() ? d : fallback;
    };
    const QDate from = day("de", today.addDays(-30)), to = day("ate", today), base = day("base", today);
    consultation::SearchInputs inputs;
    inputs.codigoEmpresa = std::atof(argument(argc, argv, "empresa", "1").c_str());
    inputs.dataInicial = db::toDateTime(from.year(), from.month(), from.day());
    inputs.dataFinal = db::toDateTime(to.year(), to.month(), to.day());
    inputs.dataBase = db::toDateTime(base.year(), base.month(), base.day());

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    ui::Application application;
    application.setDialogService(std::make_unique<ui::ScriptedDialogService>());
    std::string failure;
    application.setExceptionHandler([&](QObject *, std::exception_ptr e) { failure = ui::exceptionMessage(e).toStdString(); });

    db::setServerExtensionFile(CONFERENCIA_SERVER_EXTENSION_FILE);
    db::registerEmbeddedDriver();
    db::Database database("Data_Base");
    database.setParams(db::ConnectionParams({"SERVER NAME=" + path, "USER NAME=bench", "PASSWORD=bench"}));
    database.open();
    auto *native = static_cast<sqlite3 *>(database.connection().nativeHandle());
    server::EmbeddedServer server;

    std::vector<oracle::TranslatedStatement> translated;
    for (const auto &tab : consultation::consultationTabs()) {
        std::string text;
        for (size_t i = 0; i < tab.statement->size(); ++i) text += (i ? "\n" : "") + (*tab.statement)[i];
        translated.push_back(oracle::translate(text, server));
    }

    auto *window = ui::Form::create<consultation::TF_ConsultaFinanceiroContabil>();
    window->show();
    QApplication::processEvents();
    window->DBLookupComboBox1->setKeyValue(inputs.codigoEmpresa);
    window->EdtDataInicial->setDate(from);
    window->EdtDataFinal->setDate(to);
    window->EdtDataBase->setDate(base);

    double bare = 1e300, run = 1e300;
    size_t bareRows = 0;
    // Alternating, so both see the same state of the caches.
    for (int i = 0; i < runs; ++i) {
        bare = std::min(bare, secondsOf([&] {
                            bareRows = 0;
                            for (const auto &t : translated) bareRows += stepStatement(native, t, inputs);
                        }));
        run = std::min(run, secondsOf([&] { window->B_Localiza->click(); }));
        if (!failure.empty()) {
            std::fprintf(stderr, "search run failed: %s\n", failure.c_str());
            return 1;
        }
    }
    size_t gridRows = 0;
    std::printf("rows per tab:");
    for (int k = 0; k < consultation::kTabCount; ++k) {
        gridRows += static_cast<size_t>(window->tab(k).grid->visibleRowCount());
        std::printf(" %d", window->tab(k).grid->visibleRowCount());
    }
    std::printf("\nsearch run (click to seven filled grids) %.3f s, the seven statements stepped bare %.3f s, "
                "ratio %.2f (target <= 1.2)\n",
                run, bare, run / bare);
    if (gridRows != bareRows) std::printf("ROW COUNTS DIFFER: grids %zu, statements %zu\n", gridRows, bareRows);
    delete window;
    return 0;
}
