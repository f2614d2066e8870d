// Result grid benchmark: sorting 1,000,000 rows by a money and by a text
// column (target: under one second each), footer sums after a filter, and
// how many rows a scroll step repaints against the rows in view.
//
// Usage: bench_grid [rows [screenshot.png]]
// (QT_QPA_PLATFORM=offscreen is set when unset)

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "bench_clock.h"
#include "platform/db/date_time.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;

namespace {

// Generates rows in memory, binds them to a ResultGrid and times sorting, filtering and scrolling
// without needing a screen. fillRows() supplies the data through the session's fill callback,
// column() describes the grid's columns, and report() repeats an action and judges its best CPU
// time. The steps in main share one grid, so the timed sorts and the money filter undo themselves,
// and the text filter is cleared before scrolling starts. Scrolling needs the grid shown and laid
// out first.
const char *const kNames[] = {"Comercial", "Distribuidora", "Indústria", "Atacado", "Mercado", "Ótica", "Farmácia",
                              "Transportes", "Construtora", "Agropecuária"};
const char *const kSurnames[] = {"Silva", "Souza", "Oliveira", "Santos", "Pereira", "Lima", "Carvalho", "Álvares"};

void fillRows(db::RowSet &set, int rows) {
    // The fixed seed makes runs comparable on one build. Another standard library or compiler may
    // give other rows, since the distributions and the order in which the snprintf arguments are
    // evaluated are not fixed by the language.
    std::mt19937 random(7);
    // From -50.00 to 2,500,000.00 after the division by 100, so about 60% of the rows pass the
    // filter for more than one million and only some 20 in a million are negative.
    std::uniform_int_distribution<int> cents(-5000, 250000000);
    // Days added to 2023-01-01; the highest, 730, gives 2024-12-31 because 2024 is a leap year.
    std::uniform_int_distribution<int> day(0, 730);
    char name[96];
    for (int i = 0; i < rows; ++i) {
        // The cells are filled by position, so their order and kinds must match the session's
        // column list in main.
        db::Cell *c = set.appendRow();
        c[0].kind = db::Cell::Integer;
        c[0].i = i + 1;
        std::snprintf(name, sizeof name, "%s %s %s Ltda %d", kNames[random() % 10], kSurnames[random() % 8],
                      kSurnames[random() % 8], static_cast<int>(random() % 100000));
        set.setText(c[1], name);
        c[2].kind = db::Cell::Float;
        c[2].d = cents(random) / 100.0;
        c[3].kind = db::Cell::DateTime;
        c[3].d = db::toDateTime(2023, 1, 1) + day(random);
    }
}

GridColumn column(const char *caption, const char *field, int width, bool sum = false) {
    GridColumn c;
    c.caption = QString::fromUtf8(caption);
    c.fieldName = QString::fromUtf8(field);
    c.width = width;
    c.footerSum = sum;
    return c;
}

// Counts only the calling thread. Work handed to another thread would show in the wall time alone.
double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall clock and this thread's CPU time, best of `runs`: on a loaded
// machine the CPU time is what the user would wait on an idle one.
void report(const char *what, int runs, const std::function<void()> &work, double target) {
    // Larger than any real time, so the first run always replaces it.
    double wall = 1e300, cpu = 1e300;
    for (int i = 0; i < runs; ++i) {
        double cpuStart = cpuNow();
        wall = std::min(wall, bench::secondsOf(work));
        // The two minimums are kept apart and may come from different runs.
        cpu = std::min(cpu, cpuNow() - cpuStart);
    }
    // Only the CPU time decides: 1.4 s of wall time with 0.8 s of CPU is ok for a target of 1.0.
    std::printf("%-40s wall %7.3f s  cpu %7.3f s  target %.1f s  %s\n", what, wall, cpu, target,
                cpu <= target ? "ok" : "SLOW");
}

}  // namespace

int main(int argc, char **argv) {
    // Must come before QApplication, which picks its platform plugin on construction. A value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;

    TableSession session;
    session.table->columns = {{"CHAVE", db::FieldType::Integer}, {"RAZAO_SOCIAL", db::FieldType::Text},
                              {"VALOR", db::FieldType::Float}, {"EMISSAO", db::FieldType::DateTime}};
    session.table->fill = [rows](db::RowSet &set) { fillRows(set, rows); };
    auto query = session.open({{"VALOR", ",0.00"}});

    ResultGrid grid;
    grid.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The positions here are the column numbers used below: 1 is the text, 2 the money and 3 the
    // date. Reordering them would change what each report measures.
    grid.setColumns({column("Chave", "CHAVE", 73), column("Razão Social", "RAZAO_SOCIAL", 275),
                     column("Valor", "VALOR", 109, true), column("Emissão", "EMISSAO", 92)});
    double bind = bench::secondsOf([&] { grid.setQuery(query.get()); });
    std::printf("rows: %d\n", rows);
    std::printf("%-44s %8.3f s\n", "binding the query (types, footer sum)", bind);

    // The second call, with -1 for no column, keeps the next run from starting on rows already in
    // order. Its cost is part of the figure.
    report("sort by money, ascending", 3, [&] { grid.sortBy(2, Qt::AscendingOrder); grid.sortBy(-1, Qt::AscendingOrder); }, 1.0);
    report("sort by money, descending", 3, [&] { grid.sortBy(2, Qt::DescendingOrder); grid.sortBy(-1, Qt::AscendingOrder); }, 1.0);
    report("sort by text (case, accents folded)", 3, [&] { grid.sortBy(1, Qt::AscendingOrder); grid.sortBy(-1, Qt::AscendingOrder); }, 1.0);
    report("sort by date", 3, [&] { grid.sortBy(3, Qt::AscendingOrder); grid.sortBy(-1, Qt::AscendingOrder); }, 1.0);

    ColumnFilter filter;
    filter.condition = parseCondition(">1.000.000", ValueKind::Money, grid.model()->table().separators());
    report("filter '>1.000.000', footer refresh", 3, [&] { grid.setFilter(2, filter); grid.clearFilters(); }, 1.0);
    // Two of the eight-way surname picks go into each name, so 15 in 64 rows contain Silva, about
    // 234,000 in a million.
    filter.condition = parseCondition("silva", ValueKind::Text, grid.model()->table().separators());
    // Runs once and leaves the filter on, because the next line prints the row count and footer it
    // produces.
    report("filter 'contém silva' on text", 1, [&] { grid.setFilter(1, filter); }, 1.0);
    std::printf("  shown %d rows, footer %s\n", grid.visibleRowCount(), grid.footerText(2).toUtf8().constData());
    grid.clearFilters();

    grid.resize(900, 600);
    grid.show();
    QApplication::processEvents();
    // Forces a full layout and paint, so that the viewport has its final height before rows are
    // counted and the first paint stays out of the scroll figures.
    grid.grab();
    QTableView *view = grid.view();
    // Counts both ends: rows 0 to 24 give 25. There must be enough rows to fill the viewport,
    // since rowAt() returns -1 below the last one.
    const int visible = view->rowAt(view->viewport()->height() - 1) - view->rowAt(0) + 1;
    const int steps = 50;
    grid.resetPaintedCellCount();
    double scroll = bench::secondsOf([&] {
        for (int step = 0; step < steps; ++step) {
            // The scroll bar stops at its maximum, so with few rows the later steps repaint the
            // same last page.
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + visible);
            grid.grab();
        }
    });
    // Turns cells into rows per step: 5000 cells over 50 steps and 4 columns are 25 rows.
    double painted = grid.paintedCellCount() / static_cast<double>(steps) / grid.columns().size();
    std::printf("%-44s %8.1f rows painted per page step, %d rows in view\n", "scroll by a page", painted, visible);
    grid.resetPaintedCellCount();
    for (int step = 0; step < steps; ++step) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 1);
        grid.grab();
    }
    std::printf("%-44s %8.1f rows painted per one-row step (a full repaint of the view per grab)\n", "scroll by one row",
                grid.paintedCellCount() / static_cast<double>(steps) / grid.columns().size());
    std::printf("%-44s %8.2f ms per page step\n", "scroll repaint time", scroll * 1000 / steps);
    if (argc > 2) {
        grid.sortBy(2, Qt::DescendingOrder);
        filter.condition = parseCondition("<>0", ValueKind::Money, grid.model()->table().separators());
        grid.setFilter(2, filter);
        grid.resize(640, 260);
        // The scroll loops left the view further down, while the cell selected next is in the
        // third row.
        view->scrollToTop();
        view->setCurrentIndex(grid.model()->index(2, 1));
        view->selectionModel()->select(grid.model()->index(2, 1), QItemSelectionModel::Select);
        // The image format follows from the file name's suffix.
        grid.grab().save(QString::fromLocal8Bit(argv[2]));
    }
    return 0;
}
