// A word-search lookup dialog over a large caller statement: the time from
// Open to the first rows painted, and from a search to its rows painted,
// each as a ratio to the time the engine alone takes to run the same
// translated statement and step through its rows (sqlite3, no query layer).
// The search word must find rows: the default "F0001" finds the titles
// numbered F0001000/n to F0001999/n. Figures are medians of N runs, the
// engine and the dialog alternating.
//
// Usage: bench_lookup_search --database FILE [--sql STATEMENT] [--word W] [--runs N]
// FILE is a demo database such as one built by
//   bench_demo_db --scale 1000000 --out FILE
// (login "bench"/"bench").

#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench_clock.h"
#include "lookup/composition/filter_replacement.h"
#include "lookup/composition/statement_assembly.h"
#include "lookup/dialogs/query_grid.h"
#include "lookup/dialogs/tf_pesquisa_global5.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/server_extension.h"
#include "platform/db/query.h"
#include "platform/db/oracle/translator.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"
#include "server/embedded_server.h"

using namespace conferencia;

namespace {

// Runs the statement through the engine alone: translated once, prepared,
// bound and stepped to its end reading every column. Returns the rows.
size_t engineRun(sqlite3 *db, const oracle::TranslatedStatement &statement, const lookup::BoundText *parameter) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement.steps.at(0).c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    for (size_t i = 0; i < statement.parameterNames.size(); ++i)
        if (parameter) sqlite3_bind_text(stmt, static_cast<int>(i) + 1, parameter->value.c_str(), -1, SQLITE_STATIC);
    const int columns = sqlite3_column_count(stmt);
    size_t rows = 0, bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
            else bytes += static_cast<size_t>(sqlite3_column_double(stmt, c) != 0);
        }
    }
    sqlite3_finalize(stmt);
    if (bytes == 1) std::printf(" ");  // keeps the reads
    return rows;
}

std::string joined(const lookup::StatementLines &lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

}  // namespace

int main(int argc, char **argv) {
    std::string path, sql = "select * from norva_fin.titulo_receber", word = "F0001";
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--database")) path = argv[i + 1];
        else if (!std::strcmp(argv[i], "--sql")) sql = argv[i + 1];
        else if (!std::strcmp(argv[i], "--word")) word = argv[i + 1];
        else if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: bench_lookup_search --database FILE [--sql STATEMENT] [--word W] [--runs N]\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    db::setServerExtensionFile(CONFERENCIA_SERVER_EXTENSION_FILE);
    db::registerEmbeddedDriver();
    db::Database database("Data_Base");
    database.setParams(db::ConnectionParams({"SERVER NAME=" + path, "USER NAME=bench", "PASSWORD=bench"}));
    ui::Application application;
    application.setDialogService(std::make_unique<ui::ScriptedDialogService>());

    database.open();
    auto *native = static_cast<sqlite3 *>(database.connection().nativeHandle());
    server::EmbeddedServer server;

    const lookup::SearchRequest search{"NUMERO_TITULO", lookup::CaseMode::Maiusculas, "Iniciado", word};
    const lookup::StatementLines wrapped = lookup::assembleStatement(sql);
    const lookup::FilteredStatement filtered = lookup::replaceFilter(wrapped, search);
    const oracle::TranslatedStatement whole = oracle::translate(sql, server);
    const oracle::TranslatedStatement searched = oracle::translate(joined(filtered.lines), server);

    size_t allRows = 0, foundRows = 0, dialogFound = 0;
    std::vector<double> dbOpen, dbSearch, dialogOpen, dialogSearch, openRatios, searchRatios;
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    for (int run = 0; run < runs; ++run) {
        dbOpen.push_back(bench::secondsOf([&] { allRows = engineRun(native, whole, nullptr); }));
        dbSearch.push_back(bench::secondsOf([&] { foundRows = engineRun(native, searched, &filtered.parameter); }));

        std::chrono::steady_clock::time_point start;
        double shown = 0, searchedSeconds = 0;
        QTimer::singleShot(0, [&] {
            dialog->DBGrid1->viewport()->repaint();
            shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            dialog->Word_Search->setText(QString::fromStdString(word));
            const auto searchStart = std::chrono::steady_clock::now();
            application.dispatch(dialog, [&] { dialog->B_LocalizaClick(); });
            dialog->DBGrid1->viewport()->repaint();
            searchedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - searchStart).count();
            dialogFound = static_cast<size_t>(dialog->DBGrid1->model()->rowCount());
            dialog->B_CancelaClick();
        });
        start = std::chrono::steady_clock::now();
        dialog->Open(sql, 1, 6, 1, lookup::pgStyle::pgWordSearch);
        dialogOpen.push_back(shown);
        dialogSearch.push_back(searchedSeconds);
        openRatios.push_back(shown / dbOpen.back());
        searchRatios.push_back(searchedSeconds / dbSearch.back());
    }

    std::printf("statement: %s (%zu rows; search %s %s '%s' finds %zu)\n", sql.c_str(), allRows,
                search.column.c_str(), search.operatorName.c_str(), search.word.c_str(), foundRows);
    if (foundRows == 0) std::printf("THE SEARCH FINDS NOTHING: choose a --word that finds rows\n");
    if (dialogFound != foundRows) std::printf("ROW COUNTS DIFFER: dialog %zu, engine %zu\n", dialogFound, foundRows);
    std::printf("%-34s %9s %9s %7s\n", "median of runs", "dialog s", "engine s", "ratio");
    std::printf("%-34s %9.3f %9.3f %7.2f\n", "Open to first rows shown", bench::medianOf(dialogOpen),
                bench::medianOf(dbOpen), bench::medianOf(openRatios));
    std::printf("%-34s %9.3f %9.3f %7.2f\n", "search to its rows shown", bench::medianOf(dialogSearch),
                bench::medianOf(dbSearch), bench::medianOf(searchRatios));
    return 0;
}
