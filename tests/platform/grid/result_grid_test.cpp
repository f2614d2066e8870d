#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "platform/db/date_time.h"
#include "platform/grid/control_texts.h"
#include "platform/grid/filter_dialog.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_header.h"
#include "platform/grid/grid_style.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "platform/spreadsheet/sheet_source.h"
#include "qt_print.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;

namespace {

// The literals are read as UTF-8 so that accented captions survive. A width of 0 asks for the
// default width.
GridColumn gridColumn(const char *caption, const char *field, int width, bool sum = false) {
    GridColumn c;
    c.caption = QString::fromUtf8(caption);
    c.fieldName = QString::fromUtf8(field);
    c.width = width;
    c.footerSum = sum;
    return c;
}

class ResultGridTest : public ::testing::Test {
protected:
    // The rows are out of order in every column (clients 30, 10, 20), so a sorted view always
    // differs from the result order. The amounts add up to 600.30.
    void SetUp() override {
        session.table->columns = {{"CLIENTE", db::FieldType::Integer}, {"RAZAO_SOCIAL", db::FieldType::Text},
                                  {"VALOR", db::FieldType::Float}, {"EMISSAO", db::FieldType::DateTime}};
        session.table->setRows({
            {int64_t{30}, std::string("Comercial Gama"), 300.0, Day{db::toDateTime(2024, 3, 3)}},
            {int64_t{10}, std::string("Alfa Ltda"), 100.1, Day{db::toDateTime(2024, 1, 1)}},
            {int64_t{20}, std::string("Beta S.A."), 200.2, Day{db::toDateTime(2024, 2, 2)}},
        });
        // The format is keyed by "valor" and a column below by "razao_social", while the table
        // spells both in capitals; the expected texts depend on these names matching regardless of
        // case.
        query = session.open({{"valor", ",0.00"}});
        grid.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        grid.setColumns({gridColumn("Cliente", "CLIENTE", 62), gridColumn("Razão Social", "razao_social", 200),
                         gridColumn("Valor", "VALOR", 109, true), gridColumn("Emissão", "EMISSAO", 0)});
        grid.setQuery(query.get());
        // The sink hands copied text to a member, so the copy test does not have to read the
        // system clipboard.
        grid.setClipboardSink([this](QString text) { clipboard = text; });
        grid.resize(600, 300);
    }

    // Reads one column in visible order, so the list reflects both the sort and the filters.
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < grid.visibleRowCount(); ++r) out << grid.model()->cellText(r, c);
        return out;
    }

    // Members are destroyed in reverse order: the grid holds a raw pointer to the query, so it has
    // to go first, then the query, then the session. Keep this order when adding members.
    TableSession session;
    std::unique_ptr<db::Query> query;
    ResultGrid grid;
    QString clipboard;
};

TEST_F(ResultGridTest, HeaderClicksSortAscendingThenDescendingThenAscending) {
    grid.show();
    QHeaderView *header = grid.view()->horizontalHeader();
    // sectionViewportPosition gives the left edge in viewport coordinates, so the click goes to
    // the header's viewport and not to the header widget.
    auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    click(0);
    EXPECT_EQ(column(0), (QStringList{"10", "20", "30"}));
    click(0);
    EXPECT_EQ(column(0), (QStringList{"30", "20", "10"}));
    // The third click returns to ascending; it does not remove the sort.
    click(0);
    EXPECT_EQ(column(0), (QStringList{"10", "20", "30"}));
    click(1);
    EXPECT_EQ(grid.sortColumn(), 1);
    EXPECT_EQ(grid.sortOrder(), Qt::AscendingOrder) << "a new column starts ascending";
    // rowAt maps a visible row to its row in the query, which sorting leaves untouched.
    EXPECT_EQ(grid.rowAt(0), 1) << "Alfa is the query's second row";
}

TEST_F(ResultGridTest, ColumnsTakeTheirWidthsAndTheDefault) {
    QHeaderView *header = grid.view()->horizontalHeader();
    const double scale = style::widthScale(header->font());
    EXPECT_GE(scale, 1.0);
    // Widths given for columns are scaled by the header font. 200 is ample for this caption, so
    // the size is exact; the column with width 0 below is only checked against a minimum, since
    // its caption may need more than the default 64.
    EXPECT_EQ(header->sectionSize(1), std::lround(200 * scale));
    EXPECT_GE(header->sectionSize(3), std::lround(64 * scale));
    EXPECT_EQ(grid.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(ResultGridTest, CtrlCCopiesTheSelectedBlockAsTabSeparatedText) {
    grid.show();
    grid.sortBy(0, Qt::AscendingOrder);
    QTableView *view = grid.view();
    // The block covers visible rows 0 and 1 and columns 1 and 2. After the sort these are clients
    // 10 and 20, so the copy must use the shown order and the formatted amounts. The last line
    // ends with a newline too.
    view->selectionModel()->select(QItemSelection(grid.model()->index(0, 1), grid.model()->index(1, 2)),
                                   QItemSelectionModel::Select);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard, QStringLiteral("Alfa Ltda\t100,10\nBeta S.A.\t200,20\n"));
}

// A grid without a locale of its own shows numbers as its window's locale
// says (the library gives each window its own, not the process's default).
TEST_F(ResultGridTest, NumbersFollowTheLocaleOfTheGridsWindow) {
    QWidget window;
    auto *inner = new ResultGrid(&window);
    inner->setColumns({gridColumn("Valor", "VALOR", 109)});
    inner->setQuery(query.get());
    window.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(inner->model()->cellText(0, 0), QStringLiteral("300.00"));
    window.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(inner->model()->cellText(0, 0), QStringLiteral("300,00"));
    inner->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    window.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(inner->model()->cellText(0, 0), QStringLiteral("300.00")) << "a grid's own locale wins";
}

TEST_F(ResultGridTest, KeyboardMovesTheCurrentCell) {
    grid.show();
    QTableView *view = grid.view();
    view->setFocus();
    view->setCurrentIndex(grid.model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->currentIndex(), grid.model()->index(1, 1));
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->currentIndex().row(), 2);
}

TEST_F(ResultGridTest, FilterDialogConditionFiltersAndFooterFollows) {
    auto dialog = grid.createFilterDialog(2);
    dialog->conditionEdit()->setText(QStringLiteral("abc"));
    // Without an operator the text is searched for in the cells, so it is valid for a money
    // column. With an operator the operand has to read as the column's kind, which is why ">abc"
    // disables the button.
    EXPECT_TRUE(dialog->okButton()->isEnabled()) << "plain text is a 'contains' condition";
    dialog->conditionEdit()->setText(QStringLiteral(">abc"));
    EXPECT_FALSE(dialog->okButton()->isEnabled()) << "not a number for a money column";
    dialog->conditionEdit()->setText(QStringLiteral(">150"));
    ASSERT_TRUE(dialog->okButton()->isEnabled());
    // The dialog's filter is handed to the grid explicitly. 300.00 and 200.20 pass ">150", so the
    // footer falls from 600,30 to 500,20.
    grid.setFilter(2, dialog->filter());
    EXPECT_EQ(grid.visibleRowCount(), 2);
    EXPECT_EQ(grid.footerText(2), QStringLiteral("500,20"));
    EXPECT_TRUE(grid.isFiltered(2));
}

TEST_F(ResultGridTest, FilterDialogPickedValuesAndEverythingUnticked) {
    auto dialog = grid.createFilterDialog(1);
    QListWidget *list = dialog->valueList();
    ASSERT_EQ(list->count(), 4) << "(Todos) and three names";
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("(Todos)"));
    // Unticking the first entry has to untick every value below it, which the loop checks.
    list->item(0)->setCheckState(Qt::Unchecked);
    for (int i = 1; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
    grid.setFilter(1, dialog->filter());
    EXPECT_EQ(grid.visibleRowCount(), 0) << "nothing ticked shows nothing";
    // An empty choice is still an active filter. The result is open, so the footer shows a zero
    // sum; it is blank only when there is no result.
    EXPECT_EQ(grid.footerText(2), QStringLiteral("0,00"));

    dialog = grid.createFilterDialog(1);
    dialog->valueList()->item(2)->setCheckState(Qt::Checked);  // "Beta S.A."
    grid.setFilter(1, dialog->filter());
    EXPECT_EQ(column(1), (QStringList{"Beta S.A."}));
}

TEST_F(ResultGridTest, HeaderMenuClearsOneFilterOrAll) {
    // "<250" drops the 300.00 row and "<>20" drops client 20, so the two filters together leave
    // only client 10.
    ColumnFilter f;
    f.condition = parseCondition("<250", ValueKind::Money, grid.model()->table().separators());
    grid.setFilter(2, f);
    f.condition = parseCondition("<>20", ValueKind::Integer, grid.model()->table().separators());
    grid.setFilter(0, f);
    EXPECT_EQ(grid.visibleRowCount(), 1);

    // The caller owns the returned menu. Its actions are found by object name, which is the text
    // id, so the lookup does not depend on the translated caption.
    std::unique_ptr<QMenu> menu(grid.createHeaderMenu(2));
    QAction *clear = menu->findChild<QAction *>(QString::fromLatin1(text_id::kClearFilter));
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->text(), QStringLiteral("Limpar filtro"));
    clear->trigger();
    EXPECT_FALSE(grid.isFiltered(2));
    // The client filter is still in force, so clients 30 and 10 show.
    EXPECT_EQ(grid.visibleRowCount(), 2);

    menu.reset(grid.createHeaderMenu(1));
    // This column has no filter of its own, so its clear action is disabled, yet clearing all
    // still works because the client column is filtered.
    EXPECT_FALSE(menu->findChild<QAction *>(QString::fromLatin1(text_id::kClearFilter))->isEnabled());
    QAction *all = menu->findChild<QAction *>(QString::fromLatin1(text_id::kClearAllFilters));
    EXPECT_EQ(all->text(), QStringLiteral("Limpar todos os filtros"));
    all->trigger();
    EXPECT_EQ(grid.visibleRowCount(), 3);
    EXPECT_EQ(grid.footerText(2), QStringLiteral("600,30"));
}

TEST_F(ResultGridTest, TranslatorReplacesBuiltInTextsItKnows) {
    // Returning nullopt makes the grid fall back to its built-in text, so a translator may cover
    // just some ids. The ids are compared by content through QLatin1String; comparing the char
    // pointers would not be reliable.
    grid.setControlTextTranslator([](const char *id) -> std::optional<QString> {
        if (QLatin1String(id) == QLatin1String(text_id::kClearFilter)) return QStringLiteral("Clear filter");
        return std::nullopt;
    });
    std::unique_ptr<QMenu> menu(grid.createHeaderMenu(0));
    EXPECT_EQ(menu->findChild<QAction *>(QString::fromLatin1(text_id::kClearFilter))->text(), QStringLiteral("Clear filter"));
    EXPECT_EQ(menu->findChild<QAction *>(QString::fromLatin1(text_id::kClearAllFilters))->text(),
              QStringLiteral("Limpar todos os filtros"));
}

TEST_F(ResultGridTest, SheetSourceIsWhatTheViewShows) {
    // Descending by amount gives 300.00, 200.20, 100.10. The filter then removes the first,
    // leaving Beta before Alfa and a total of 300.30.
    grid.sortBy(2, Qt::DescendingOrder);
    ColumnFilter f;
    f.condition = parseCondition("<250", ValueKind::Money, grid.model()->table().separators());
    grid.setFilter(2, f);
    grid.view()->horizontalHeader()->resizeSection(0, 80);
    auto sheet = grid.sheetSource(QStringLiteral("Títulos"));
    ASSERT_EQ(sheet->rowCount(), 2u);
    EXPECT_EQ(sheet->columns()[1].caption, "Razão Social");
    EXPECT_EQ(sheet->columns()[0].widthPixels, 80) << "the width the user gave";
    EXPECT_EQ(sheet->columns()[2].kind, spreadsheet::ColumnKind::Money);
    EXPECT_EQ(sheet->columns()[3].kind, spreadsheet::ColumnKind::Date);
    EXPECT_EQ(sheet->cell(0, 1).text, "Beta S.A.");
    EXPECT_EQ(sheet->cell(1, 1).text, "Alfa Ltda");
    EXPECT_DOUBLE_EQ(sheet->footer()[2].value, 300.3);
}

TEST_F(ResultGridTest, ClosedQueryEmptiesTheGridAndRefreshBringsRowsBack) {
    query->close();
    grid.refresh();
    EXPECT_EQ(grid.visibleRowCount(), 0);
    // -1 tells that there is no query row behind this visible row.
    EXPECT_EQ(grid.rowAt(0), -1);
    query->open();
    grid.refresh();
    EXPECT_EQ(grid.visibleRowCount(), 3);
}

TEST_F(ResultGridTest, CountFooterShowsTotalWithGrouping) {
    grid.setFooterCount(0, QStringLiteral("Total:,0"));
    EXPECT_EQ(grid.footerText(0), QStringLiteral("Total:3"));
}

TEST(ResultGridScroll, ScrollingPaintsOnlyTheRowsThatComeIntoView) {
    TableSession session;
    session.table->columns = {{"N", db::FieldType::Integer}, {"V", db::FieldType::Float}};
    // Cells are written straight into the row set, each with its kind set next to its value, so
    // 100,000 rows need no intermediate test values.
    session.table->fill = [](db::RowSet &set) {
        for (int i = 0; i < 100000; ++i) {
            db::Cell *c = set.appendRow();
            c[0].kind = db::Cell::Integer;
            c[0].i = i;
            c[1].kind = db::Cell::Float;
            c[1].d = i * 0.5;
        }
    };
    auto query = session.open({{"V", ",0.00"}});
    ResultGrid grid;
    grid.setColumns({gridColumn("N", "N", 80), gridColumn("V", "V", 100, true)});
    grid.setQuery(query.get());
    grid.resize(300, 400);
    grid.show();
    QApplication::processEvents();
    // The first grab paints the whole viewport. It has to come before the counter is reset, or
    // that full paint would be counted as scrolling.
    grid.grab();
    QTableView *view = grid.view();
    // Counts from the top row to the one at the bottom edge, including a row that is partly cut.
    // The data is far longer than the viewport, so both lookups hit a row.
    int visibleRows = view->rowAt(view->viewport()->height() - 1) - view->rowAt(0) + 1;
    grid.resetPaintedCellCount();
    for (int step = 0; step < 10; ++step) {
        // The scroll value is advanced by a number of rows, so the test counts on the view
        // scrolling by item and not by pixel. The grab forces the repaint that is being measured.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + visibleRows);
        grid.grab();
    }
    double perStep = grid.paintedCellCount() / 10.0 / 2;  // two columns
    // The two spare rows allow for partly visible rows at the edges. The check below keeps a
    // counter that never moves from passing.
    EXPECT_LE(perStep, visibleRows + 2) << "rows painted per page scrolled";
    EXPECT_GT(perStep, 0);
}

}  // namespace

namespace {

TEST_F(ResultGridTest, HeadersAreNeverNarrowerThanTheirCaptions) {
    // The requested widths 0, 20 and 30 are all too small for their captions, so the caption has
    // to win over the width given.
    grid.setColumns({gridColumn("Data Entrada", "EMISSAO", 0), gridColumn("Ação", "CLIENTE", 20),
                     gridColumn("Ressarcimento Aberto", "VALOR", 30, true)});
    QHeaderView *header = grid.view()->horizontalHeader();
    for (int c = 0; c < 3; ++c) {
        const int caption = header->fontMetrics().horizontalAdvance(grid.columns()[static_cast<size_t>(c)].caption);
        EXPECT_GE(header->sectionSize(c), caption + 12) << "caption and sort arrow fit in column " << c;
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
    }
}

TEST_F(ResultGridTest, AFooterTotalThatDoesNotFitWidensItsColumn) {
    session.table->setRows({{int64_t{1}, std::string("x"), 987654321098.76, Day{db::toDateTime(2024, 1, 1)}},
                            {int64_t{2}, std::string("y"), 1.0, Day{db::toDateTime(2024, 1, 2)}}});
    grid.setColumns({gridColumn("Cliente", "CLIENTE", 62), gridColumn("Razão Social", "razao_social", 200),
                     gridColumn("Valor", "VALOR", 40, true), gridColumn("Emissão", "EMISSAO", 0)});
    // The replaced rows reach the grid only through a reopened query and a refresh. The width set
    // above is 40, while the new total, 987654321098.76 + 1.00, needs far more.
    query->close();
    query->open();
    grid.refresh();
    ASSERT_EQ(grid.footerText(2), QStringLiteral("987.654.321.099,76"));
    auto *footer = grid.findChild<FooterBar *>();
    ASSERT_TRUE(footer);
    QHeaderView *header = grid.view()->horizontalHeader();
    EXPECT_GE(header->sectionSize(2), footer->widthFor(grid.footerText(2)));

    // A column the user narrows afterwards cuts on the right and tells the whole total.
    grid.show();
    header->resizeSection(2, 50);
    // Header and footer may start at different x positions inside the grid. Mapping both origins
    // to the grid and adding the difference turns a header position into a footer position; 25 is
    // half of the 50 pixels just set.
    const int middle = header->sectionViewportPosition(2) + 25 + (header->mapTo(&grid, QPoint()).x() - footer->mapTo(&grid, QPoint()).x());
    EXPECT_EQ(footer->toolTipAt(QPoint(middle, footer->height() / 2)), QStringLiteral("987.654.321.099,76"));
    const int first = header->sectionViewportPosition(0) + 5 + (header->mapTo(&grid, QPoint()).x() - footer->mapTo(&grid, QPoint()).x());
    EXPECT_EQ(footer->toolTipAt(QPoint(first, footer->height() / 2)), QString()) << "no footer under Cliente";
}

// A blank footer means that there is no result at all, which differs from the 0,00 shown when a
// filter hides every row.
TEST_F(ResultGridTest, FootersAreEmptyWithoutAResult) {
    ResultGrid fresh;
    fresh.setColumns({gridColumn("Valor", "VALOR", 109, true)});
    EXPECT_EQ(fresh.footerText(0), QString()) << "before any search";
    query->close();
    grid.refresh();
    EXPECT_EQ(grid.footerText(2), QString()) << "a closed (failed) query";
}

TEST_F(ResultGridTest, SortArrowPointsUpForAscending) {
    // The arrow is asked from the grid's own header class because a plain QHeaderView draws
    // SortDown for ascending order; here ascending has to point up.
    auto *header = qobject_cast<GridHeader *>(grid.view()->horizontalHeader());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->sortArrow(0), QStyleOptionHeader::None);
    grid.sortBy(0, Qt::AscendingOrder);
    EXPECT_EQ(header->sortArrow(0), QStyleOptionHeader::SortUp);
    grid.sortBy(0, Qt::DescendingOrder);
    EXPECT_EQ(header->sortArrow(0), QStyleOptionHeader::SortDown);
}

}  // namespace
