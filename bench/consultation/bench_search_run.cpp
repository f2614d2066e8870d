// The consultation's search run, from the click on "&Localizar" to seven
// filled grids, against the database's own time to run the seven statements
// (the translated statements stepped to their last row through sqlite3).
//
// Usage: bench_search_run --database FILE [--runs N] [--empresa N]
//        [--de yyyy-mm-dd --ate yyyy-mm-dd --base yyyy-mm-dd] [--user U --password P]
// (arguments as in bench_session.h: by default a year up to today). A demo
// database of 1,000,000 titles: bench_demo_db --scale 1000000 --out FILE.
// Target: median ratio <= 1.2 (the click to the seventh filled grid; the
// whole click, with the summary tab's check, is printed beside it).

#include <sqlite3.h>

#include <QApplication>
#include <QDate>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_search_inputs.h"
#include "bench_session.h"

#include "consultation/U_ConsultaFinanceiroContabil.h"
#include "consultation/consultation_tabs.h"
#include "consultation/date_editor.h"
#include "consultation/lookup_combo.h"
#include "platform/db/date_time.h"
#include "platform/db/oracle/translator.h"
#include "platform/db/query.h"
#include "platform/grid/result_grid.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"
#include "server/embedded_server.h"

using namespace conferencia;

namespace {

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

QDate qdate(db::DateTime day) {
    const db::CivilDateTime c = db::toCivil(day);
    return QDate(c.year, c.month, c.day);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string path = bench::databaseArgument(
        argc, argv,
        "bench_search_run --database FILE [--runs N] [--empresa N] [--de D --ate D --base D] [--user U --password P]");
    const int runs = bench::runsArgument(argc, argv, 3);
    const bench::Period period = bench::periodArguments(argc, argv);
    const consultation::SearchInputs inputs = bench::searchInputs(period);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    ui::Application application;
    application.setDialogService(std::make_unique<ui::ScriptedDialogService>());
    std::string failure;
    application.setExceptionHandler([&](QObject *, std::exception_ptr e) { failure = ui::exceptionMessage(e).toStdString(); });

    const auto database = bench::openDatabase(argc, argv, path);
    auto *native = static_cast<sqlite3 *>(database->connection().nativeHandle());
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
    window->EdtDataInicial->setDate(qdate(period.from));
    window->EdtDataFinal->setDate(qdate(period.to));
    window->EdtDataBase->setDate(qdate(period.base));

    // The seven grids are filled when the last tab's rows arrive; the click
    // then goes on with what the summary tab adds (its check of items issued
    // before the period), which bench_period_check measures.
    using Clock = std::chrono::steady_clock;
    Clock::time_point clickStart, lastGridFilled;
    for (int k = 0; k < consultation::kTabCount; ++k) {
        db::Query &query = *window->tab(k).query;
        auto previous = query.afterOpen;
        query.afterOpen = [previous, &lastGridFilled](db::Query &q) {
            if (previous) previous(q);
            lastGridFilled = std::max(lastGridFilled, Clock::now());
        };
    }

    std::vector<double> bareTimes, runTimes, clickTimes, ratios;
    size_t bareRows = 0;
    // Alternating, so both see the same state of the caches and the machine.
    // The click returns when the run has ended: the statements run on a
    // worker while the click's handler waits in an event loop of its own.
    for (int i = 0; i < runs; ++i) {
        bareTimes.push_back(bench::secondsOf([&] {
            bareRows = 0;
            for (const auto &t : translated) bareRows += stepStatement(native, t, inputs);
        }));
        clickStart = lastGridFilled = Clock::now();
        clickTimes.push_back(bench::secondsOf([&] { window->B_Localiza->click(); }));
        runTimes.push_back(std::chrono::duration<double>(lastGridFilled - clickStart).count());
        if (!failure.empty()) {
            std::fprintf(stderr, "search run failed: %s\n", failure.c_str());
            return 1;
        }
        if (window->searchRunning()) {
            std::fprintf(stderr, "the click returned before the run ended: the figure would not be the run's\n");
            return 1;
        }
        ratios.push_back(runTimes.back() / bareTimes.back());
        std::printf("run %d: statements %.3f s, search run %.3f s (the click, with the summary's check: %.3f s), "
                    "ratio %.2f\n",
                    i + 1, bareTimes.back(), runTimes.back(), clickTimes.back(), ratios.back());
        std::fflush(stdout);
    }
    size_t gridRows = 0;
    std::printf("rows per tab:");
    for (int k = 0; k < consultation::kTabCount; ++k) {
        gridRows += static_cast<size_t>(window->tab(k).grid->visibleRowCount());
        std::printf(" %d", window->tab(k).grid->visibleRowCount());
    }
    const double ratio = bench::medianOf(ratios);
    std::printf("\nmedian of %d alternating runs: search run (click to seven filled grids) %.3f s, the seven "
                "statements stepped through sqlite3 %.3f s, ratio %.2f (target <= 1.2): %s\n",
                runs, bench::medianOf(runTimes), bench::medianOf(bareTimes), ratio, ratio <= 1.2 ? "met" : "MISSED");
    std::printf("the whole click, with what the summary tab adds: median %.3f s\n", bench::medianOf(clickTimes));
    if (gridRows != bareRows) std::printf("ROW COUNTS DIFFER: grids %zu, statements %zu\n", gridRows, bareRows);
    delete window;
    return 0;
}
