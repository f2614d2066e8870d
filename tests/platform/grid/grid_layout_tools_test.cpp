#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "platform/db/date_time.h"
#include "platform/grid/column_chooser_dialog.h"
#include "platform/grid/control_texts.h"
#include "platform/grid/find_panel.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_header.h"
#include "platform/grid/grid_layout.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "platform/spreadsheet/sheet_source.h"
#include "qt_print.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;

namespace {

GridColumn gridColumn(const char *caption, const char *field, int width, bool sum = false) {
    GridColumn c;
    c.caption = QString::fromUtf8(caption);
    c.fieldName = QString::fromUtf8(field);
    c.width = width;
    c.footerSum = sum;
    return c;
}

// Four customers, two of them with the same name, in a dialog so that an
// Esc that escaped the grid would close it.
class GridLayoutToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.table->columns = {{"CLIENTE", db::FieldType::Integer}, {"RAZAO_SOCIAL", db::FieldType::Text},
                                  {"VALOR", db::FieldType::Float}, {"EMISSAO", db::FieldType::DateTime}};
        session.table->setRows({
            {int64_t{30}, std::string("Comercial Gama"), 300.0, Day{db::toDateTime(2024, 3, 3)}},
            {int64_t{10}, std::string("Alfa Ltda"), 100.1, Day{db::toDateTime(2024, 1, 1)}},
            {int64_t{20}, std::string("Beta S.A."), 200.2, Day{db::toDateTime(2024, 2, 2)}},
            {int64_t{40}, std::string("ALFA LTDA"), 50.0, Day{db::toDateTime(2024, 5, 5)}},
        });
        query = session.open({{"valor", ",0.00"}});
        grid = new ResultGrid(&dialog);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(grid);
        grid->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        grid->setColumns({gridColumn("Cliente", "CLIENTE", 62), gridColumn("Razão Social", "razao_social", 200),
                          gridColumn("Valor", "VALOR", 109, true), gridColumn("Emissão", "EMISSAO", 0)});
        grid->setQuery(query.get());
        grid->setClipboardSink([this](QString text) { clipboard = text; });
        dialog.resize(700, 300);
    }

    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < grid->visibleRowCount(); ++r) out << grid->model()->cellText(r, c);
        return out;
    }
    GridHeader *header() const { return static_cast<GridHeader *>(grid->view()->horizontalHeader()); }
    void clickTitle(int column, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, modifiers,
                          QPoint(header()->sectionViewportPosition(column) + header()->sectionSize(column) / 2,
                                 header()->height() / 2));
    }
    void showActive() {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    TableSession session;
    std::unique_ptr<db::Query> query;
    QDialog dialog;
    ResultGrid *grid = nullptr;
    QString clipboard;
};

TEST_F(GridLayoutToolsTest, ShiftClickAddsFurtherSortKeysAndAPlainClickDropsThem) {
    dialog.show();
    clickTitle(1);
    EXPECT_EQ(column(0), (QStringList{"10", "40", "20", "30"})) << "the two Alfas tie: result order";
    clickTitle(2, Qt::ShiftModifier);
    EXPECT_EQ(column(0), (QStringList{"40", "10", "20", "30"})) << "Alfas by value, 50,00 first";
    EXPECT_EQ(grid->sortKeys(), (std::vector<SortKey>{{1, true}, {2, true}}));
    clickTitle(2, Qt::ShiftModifier);
    EXPECT_EQ(column(0), (QStringList{"10", "40", "20", "30"})) << "a second Shift+click turns the key round";
    EXPECT_EQ(header()->sortArrow(1), QStyleOptionHeader::SortUp);
    EXPECT_EQ(header()->sortArrow(2), QStyleOptionHeader::SortDown) << "the further key shows its own arrow";
    clickTitle(0);
    EXPECT_EQ(column(0), (QStringList{"10", "20", "30", "40"}));
    EXPECT_EQ(grid->sortKeys(), (std::vector<SortKey>{{0, true}}));
    EXPECT_EQ(header()->sortArrow(2), QStyleOptionHeader::None);
    clickTitle(0, Qt::ShiftModifier);
    EXPECT_EQ(column(0), (QStringList{"40", "30", "20", "10"})) << "Shift+click on the only key turns it round";
    grid->sortBy(-1, Qt::AscendingOrder);
    EXPECT_TRUE(grid->sortKeys().empty());
    clickTitle(3, Qt::ShiftModifier);
    EXPECT_EQ(grid->sortKeys(), (std::vector<SortKey>{{3, true}})) << "without a sort Shift+click starts one";
}

TEST_F(GridLayoutToolsTest, FitMakesEveryShownCellAndTheFooterFit) {
    dialog.show();
    const QFontMetrics cells = grid->view()->fontMetrics();
    grid->fitColumn(1);
    const int name = header()->sectionSize(1);
    EXPECT_LT(name, 200) << "a column wider than its texts narrows";
    for (const char *text : {"Comercial Gama", "Alfa Ltda", "Beta S.A.", "ALFA LTDA"})
        EXPECT_GE(name, cells.horizontalAdvance(QString::fromUtf8(text)) + 4) << text;
    EXPECT_LE(name, std::max(header()->sectionSizeHint(1), cells.horizontalAdvance(QStringLiteral("Comercial Gama")) + 12));

    header()->resizeSection(2, 15);
    header()->resizeSection(3, 15);
    grid->fitAllColumns();
    auto *footer = grid->findChild<FooterBar *>();
    EXPECT_GE(header()->sectionSize(2), footer->widthFor(QStringLiteral("650,30")));
    EXPECT_GE(header()->sectionSize(2), header()->sectionSizeHint(2)) << "the caption and its sort arrow fit";
    EXPECT_GE(header()->sectionSize(3), cells.horizontalAdvance(QStringLiteral("03/03/2024")) + 4);
}

TEST_F(GridLayoutToolsTest, DoubleClickOnATitlesEdgeFitsTheColumn) {
    dialog.show();
    header()->resizeSection(1, 40);
    const int edge = header()->sectionViewportPosition(1) + header()->sectionSize(1) - 1;
    QTest::mouseDClick(header()->viewport(), Qt::LeftButton, {}, QPoint(edge, header()->height() / 2));
    EXPECT_GE(header()->sectionSize(1), grid->view()->fontMetrics().horizontalAdvance(QStringLiteral("Comercial Gama")) + 4);
}

TEST_F(GridLayoutToolsTest, MovedAndHiddenColumnsAreCopiedAsShown) {
    EXPECT_TRUE(header()->sectionsMovable());
    header()->moveSection(0, 3);  // Razão Social, Valor, Emissão, Cliente
    grid->setColumnHidden(2, true);
    EXPECT_EQ(grid->columnOrder(), (std::vector<int>{1, 2, 3, 0}));
    grid->view()->selectAll();
    EXPECT_EQ(grid->selectedText().split(QLatin1Char('\n')).first(), QStringLiteral("Comercial Gama\t03/03/2024\t30"));
    EXPECT_FALSE(grid->footerText(2).isEmpty()) << "a hidden column keeps its total for when it comes back";
}

TEST_F(GridLayoutToolsTest, ExportWritesTheColumnsAsArrangedWithTheirTotals) {
    header()->moveSection(2, 0);  // Valor, Cliente, Razão Social, Emissão
    grid->setColumnHidden(3, true);
    header()->resizeSection(1, 150);
    const auto sheet = grid->sheetSource(QStringLiteral("Aba"));
    ASSERT_EQ(sheet->columns().size(), 3u);
    EXPECT_EQ(sheet->columns()[0].caption, "Valor");
    EXPECT_EQ(sheet->columns()[1].caption, "Cliente");
    EXPECT_EQ(sheet->columns()[2].caption, "Razão Social");
    EXPECT_EQ(sheet->columns()[2].widthPixels, 150);
    EXPECT_EQ(sheet->cell(0, 0).number, 300.0);
    EXPECT_EQ(sheet->cell(0, 2).text, "Comercial Gama");
    const auto footer = sheet->footer();
    ASSERT_EQ(footer.size(), 3u);
    EXPECT_TRUE(footer[0].present);
    EXPECT_NEAR(footer[0].value, 650.3, 1e-9);
    EXPECT_FALSE(footer[1].present);
}

TEST_F(GridLayoutToolsTest, ColumnChooserHidesAndShowsAndKeepsOneColumn) {
    header()->moveSection(3, 0);
    auto chooser = grid->createColumnChooser();
    QListWidget *list = chooser->list();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Emissão")) << "in the order shown";
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Escolher colunas"));
    list->item(3)->setCheckState(Qt::Unchecked);  // Valor
    grid->applyColumnChoice(*chooser);
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_FALSE(grid->isColumnHidden(1));

    auto again = grid->createColumnChooser();
    EXPECT_EQ(again->list()->item(3)->checkState(), Qt::Unchecked);
    QPushButton *ok = again->buttons()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(again->message()->isVisibleTo(again.get()));
    for (int i = 0; i < 4; ++i) again->list()->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(ok->isEnabled()) << "no column left to show";
    EXPECT_TRUE(again->message()->isVisibleTo(again.get()));
    EXPECT_EQ(again->message()->text(), QStringLiteral("Deixe ao menos uma coluna visível."));
    again->list()->item(3)->setCheckState(Qt::Checked);
    grid->applyColumnChoice(*again);
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_TRUE(grid->isColumnHidden(1));
}

TEST_F(GridLayoutToolsTest, FindBarNarrowsTheRowsAndEscClosesOnlyTheBar) {
    showActive();
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_F, Qt::ControlModifier);
    FindPanel *panel = grid->findPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->field()->hasFocus());
    QTest::keyClicks(panel->field(), QStringLiteral("alfa"));
    QTest::keyClick(panel->field(), Qt::Key_Return);
    EXPECT_EQ(column(0), (QStringList{"10", "40"})) << "case ignored";
    EXPECT_EQ(grid->footerText(2), QStringLiteral("150,10")) << "the footer follows";

    panel->field()->clear();
    QTest::keyClicks(panel->field(), QStringLiteral("GAMA"));
    QTRY_COMPARE(grid->visibleRowCount(), 1);  // a moment after the typing stops

    grid->setFindText(QStringLiteral("03/2024"));
    EXPECT_EQ(column(0), (QStringList{"30"}));
    EXPECT_EQ(grid->filterDescription(), QStringLiteral("Localizar “03/2024”")) << "the status line tells why rows are missing";
    grid->setColumnHidden(3, true);
    EXPECT_EQ(grid->visibleRowCount(), 0) << "only shown columns are looked in";
    grid->setColumnHidden(3, false);
    EXPECT_EQ(grid->visibleRowCount(), 1);

    panel->field()->setFocus();
    QTest::keyClick(panel->field(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(dialog.isVisible()) << "Esc closed the bar, not the window";
    EXPECT_EQ(grid->visibleRowCount(), 4);
    EXPECT_EQ(grid->footerText(2), QStringLiteral("650,30"));
    EXPECT_EQ(grid->findText(), QString());

    grid->openFindPanel();
    grid->setFindText(QStringLiteral("beta"));
    std::unique_ptr<QMenu> menu(grid->createHeaderMenu(0));
    QAction *clearAll = menu->findChild<QAction *>(QString::fromLatin1(text_id::kClearAllFilters));
    ASSERT_TRUE(clearAll->isEnabled());
    clearAll->trigger();
    EXPECT_EQ(grid->visibleRowCount(), 4) << "clearing every filter clears the find too";
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(GridLayoutToolsTest, FindIgnoresAccents) {
    session.table->setRows({{int64_t{1}, std::string("Ação Comércio"), 1.0, Day{db::toDateTime(2024, 1, 1)}},
                            {int64_t{2}, std::string("Acaso"), 2.0, Day{db::toDateTime(2024, 1, 1)}}});
    query = session.open({{"valor", ",0.00"}});
    grid->setQuery(query.get());
    grid->setFindText(QStringLiteral("acao comercio"));
    EXPECT_EQ(column(0), (QStringList{"1"}));
    grid->setFindText(QStringLiteral("AÇÃO"));
    EXPECT_EQ(column(0), (QStringList{"1"}));
}

TEST_F(GridLayoutToolsTest, HeaderMenuOffersTheLayoutToolsAndRestoresTheDefault) {
    dialog.show();
    std::vector<int> defaults;
    for (int c = 0; c < 4; ++c) defaults.push_back(header()->sectionSize(c));
    std::unique_ptr<QMenu> menu(grid->createHeaderMenu(1));
    const std::pair<const char *, const char *> items[] = {
        {text_id::kFitColumn, "Ajustar largura da coluna"},
        {text_id::kFitAllColumns, "Ajustar todas as colunas"},
        {text_id::kChooseColumns, "Escolher colunas..."},
        {text_id::kRestoreLayout, "Restaurar layout padrão"},
    };
    for (const auto &[id, text] : items) {
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        EXPECT_EQ(action->text(), QString::fromUtf8(text));
    }
    menu->findChild<QAction *>(QString::fromLatin1(text_id::kFitColumn))->trigger();
    EXPECT_NE(header()->sectionSize(1), defaults[1]);

    header()->moveSection(0, 2);
    header()->resizeSection(3, 300);
    grid->setColumnHidden(0, true);
    grid->setSortKeys({{1, false}, {2, true}});
    menu.reset(grid->createHeaderMenu(1));
    menu->findChild<QAction *>(QString::fromLatin1(text_id::kRestoreLayout))->trigger();
    EXPECT_EQ(grid->columnOrder(), (std::vector<int>{0, 1, 2, 3}));
    for (int c = 0; c < 4; ++c) {
        EXPECT_FALSE(grid->isColumnHidden(c));
        EXPECT_EQ(header()->sectionSize(c), defaults[static_cast<size_t>(c)]) << c;
    }
    EXPECT_TRUE(grid->sortKeys().empty());
    EXPECT_EQ(column(0), (QStringList{"30", "10", "20", "40"}));
}

TEST(GridLayoutText, ReadsWhatItWritesAndRefusesAnythingElse) {
    GridLayout layout;
    layout.columns = {{QStringLiteral("VALOR_ABERTO"), 130, false}, {QStringLiteral("CAMPO,ESTRANHO:|"), 64, true}};
    layout.sort = {{QStringLiteral("VALOR_ABERTO"), false}, {QStringLiteral("CAMPO,ESTRANHO:|"), true}};
    const QString text = layoutToText(layout);
    EXPECT_EQ(text, QStringLiteral("VALOR_ABERTO:130,CAMPO%2CESTRANHO%3A%7C:64:oculta|VALOR_ABERTO:d,CAMPO%2CESTRANHO%3A%7C:c"));
    EXPECT_EQ(layoutFromText(text), layout);
    EXPECT_EQ(layoutFromText(QStringLiteral("A:10|")).value().sort.size(), 0u);
    for (const char *bad : {"", "|", "A:10", "A:dez|", "A:0|", "A:10:escondida|", "A:10|A:x", "A:10|:c", ":10|", "A:10|B:c|C:d"})
        EXPECT_FALSE(layoutFromText(QString::fromUtf8(bad))) << bad;
}

TEST_F(GridLayoutToolsTest, ALayoutIsAppliedByFieldNamePassingOverWhatTheGridLacks) {
    GridLayout layout;
    layout.columns = {{QStringLiteral("emissao"), 90, false},
                      {QStringLiteral("SUMIU"), 50, false},
                      {QStringLiteral("VALOR"), 5, true},
                      {QStringLiteral("CLIENTE"), 5000, false}};
    layout.sort = {{QStringLiteral("SUMIU"), true}, {QStringLiteral("Razao_Social"), false}};
    applyLayout(*grid, layout);
    EXPECT_EQ(grid->columnOrder(), (std::vector<int>{3, 2, 0, 1})) << "columns left unnamed come last";
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_EQ(grid->columnWidth(2), 12) << "widths kept within reason";
    EXPECT_EQ(header()->sectionSize(0), 2000);
    EXPECT_EQ(header()->sectionSize(3), 90);
    EXPECT_EQ(grid->sortKeys(), (std::vector<SortKey>{{1, false}}));
    EXPECT_EQ(captureLayout(*grid).columns[1], (GridLayout::Column{QStringLiteral("VALOR"), 12, true}));

    GridLayout none;
    for (const char *field : {"CLIENTE", "RAZAO_SOCIAL", "VALOR", "EMISSAO"}) none.columns.push_back({QString::fromUtf8(field), 70, true});
    applyLayout(*grid, none);
    int shown = 0;
    for (int c = 0; c < 4; ++c) shown += grid->isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(shown, 1) << "one column stays to click on";
    EXPECT_TRUE(grid->sortKeys().empty());
}

}  // namespace
