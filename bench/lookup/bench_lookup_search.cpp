// A word-search lookup dialog over a large caller statement: the time from
// Open to the first rows painted, and from a search to its rows painted,
// each as a ratio to the time the database layer alone takes to run the
// same statement and fetch its rows.
//
// Usage: bench_lookup_search --database FILE [--sql STATEMENT] [--runs N]
// FILE is a demo database such as one built by
//   bench_demo_db --scale 1000000 --out FILE
// (login "bench"/"bench").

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
#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"

using namespace conferencia;

namespace {

double databaseTime(const lookup::StatementLines &lines, const lookup::BoundText *parameter, size_t &rows) {
    db::Query q("Data_Base");
    q.setSql(lines);
    if (parameter) q.bindText(parameter->name, parameter->value);
    const double seconds = bench::secondsOf([&] { q.open(); });
    rows = q.recordCount();
    return seconds;
}

}  // namespace

int main(int argc, char **argv) {
    std::string path, sql = "select * from norva_fin.titulo_receber";
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--database")) path = argv[i + 1];
        else if (!std::strcmp(argv[i], "--sql")) sql = argv[i + 1];
        else if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: bench_lookup_search --database FILE [--sql STATEMENT] [--runs N]\n");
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

    const lookup::SearchRequest search{"NUMERO_TITULO", lookup::CaseMode::Maiusculas, "Iniciado", "1"};
    const lookup::StatementLines wrapped = lookup::assembleStatement(sql);
    const lookup::FilteredStatement filtered = lookup::replaceFilter(wrapped, search);

    size_t allRows = 0, foundRows = 0;
    double dbOpen = 1e300, dbSearch = 1e300, dialogOpen = 1e300, dialogSearch = 1e300;
    for (int run = 0; run < runs; ++run) {
        dbOpen = std::min(dbOpen, databaseTime({sql}, nullptr, allRows));
        dbSearch = std::min(dbSearch, databaseTime(filtered.lines, &filtered.parameter, foundRows));
    }

    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    for (int run = 0; run < runs; ++run) {
        std::chrono::steady_clock::time_point start;
        double shown = 0, searched = 0;
        QTimer::singleShot(0, [&] {
            dialog->DBGrid1->viewport()->repaint();
            shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            dialog->Word_Search->setText("1");
            const auto searchStart = std::chrono::steady_clock::now();
            application.dispatch(dialog, [&] { dialog->B_LocalizaClick(); });
            dialog->DBGrid1->viewport()->repaint();
            searched = std::chrono::duration<double>(std::chrono::steady_clock::now() - searchStart).count();
            dialog->B_CancelaClick();
        });
        start = std::chrono::steady_clock::now();
        dialog->Open(sql, 1, 6, 1, lookup::pgStyle::pgWordSearch);
        dialogOpen = std::min(dialogOpen, shown);
        dialogSearch = std::min(dialogSearch, searched);
    }

    std::printf("statement: %s (%zu rows; search %s %s '%s' finds %zu)\n", sql.c_str(), allRows,
                search.column.c_str(), search.operatorName.c_str(), search.word.c_str(), foundRows);
    std::printf("%-34s %9s %9s %7s\n", "best of runs", "dialog s", "db s", "ratio");
    std::printf("%-34s %9.3f %9.3f %7.2f\n", "Open to first rows shown", dialogOpen, dbOpen, dialogOpen / dbOpen);
    std::printf("%-34s %9.3f %9.3f %7.2f\n", "search to its rows shown", dialogSearch, dbSearch,
                dialogSearch / dbSearch);
    return 0;
}
