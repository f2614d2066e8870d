/*
 * Checks the Qt item model over a query result: cell texts, alignments, header signs and footers,
 * asked for through the roles a view uses. The fixture opens a query and sets locale and columns
 * but does not attach the query. Each test does that itself, so it can first change the locale or
 * put a model tester on the model.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "platform/db/date_time.h"
#include "platform/grid/result_model.h"
#include "qt_print.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;

namespace {

GridColumn gridColumn(const char *caption, const char *field, bool sum = false) {
    GridColumn c;
    c.caption = QString::fromUtf8(caption);
    c.fieldName = QString::fromUtf8(field);
    c.footerSum = sum;
    return c;
}

class ResultModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.table->columns = {{"NOME", db::FieldType::Text}, {"VALOR", db::FieldType::Float},
                                  {"DATA", db::FieldType::DateTime}};
        // The last row has a null date, and its negative amount makes the total 1234.50 +
        // 1000000.00 - 0.50 = 1001234.00.
        session.table->setRows({
            {std::string("b"), 1234.5, Day{db::toDateTime(2024, 12, 31)}},
            {std::string("a"), 1000000.0, Day{db::toDateTime(2024, 1, 2)}},
            {std::string("c"), -0.5, TestValue{}},
        });
        query = session.open({{"VALOR", ",0.00"}});
        model.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        model.setColumns({gridColumn("Nome", "nome"), gridColumn("Valor", "valor", true), gridColumn("Data", "data")});
    }
    TableSession session;
    std::unique_ptr<db::Query> query;
    // Declared last so that it is destroyed before the query whose raw pointer it receives.
    ResultModel model;
};

TEST_F(ResultModelTest, PassesTheModelTesterThroughQueryFilterSortAndClose) {
    // The tester is attached before the query so that it watches every reset, sort and filter that
    // follows. In Fatal mode a breach of the item model rules, such as a row count that changes
    // without its signals, aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setQuery(query.get());
    model.sort(1, Qt::DescendingOrder);
    ColumnFilter f;
    f.condition = parseCondition(">0", ValueKind::Money, model.table().separators());
    model.setFilter(1, f);
    model.clearFilters();
    query->close();
    model.refresh();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ResultModelTest, CellsAreTypedTextsWithRegionalSeparatorsAndAlignment) {
    model.setQuery(query.get());
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("1.000.000,00"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("31/12/2024"));
    // A null date shows as empty text, not as a zero date.
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QString());
    auto alignment = model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(alignment & Qt::AlignRight);
    alignment = model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(alignment & Qt::AlignLeft);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    auto header = model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Headers are centred even over a right-aligned amount column.
    EXPECT_TRUE(header & Qt::AlignHCenter);
    EXPECT_EQ(model.footerText(1), QStringLiteral("1.001.234,00"));
}

TEST_F(ResultModelTest, UsLocaleSwapsTheSeparators) {
    // The locale is changed before the query arrives, and it has to reach both the cells and the
    // footer.
    model.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    model.setQuery(query.get());
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1,234.50"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("-0.50"));
    EXPECT_EQ(model.footerText(1), QStringLiteral("1,001,234.00"));
}

TEST_F(ResultModelTest, FilteredColumnHeaderShowsASignUntilCleared) {
    model.setQuery(query.get());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    ColumnFilter f;
    // A text value carries its content in the last member; the number stays 0. Only the row named
    // "a" passes, so the footer becomes that row's amount.
    f.values = {FilterValue{FilterValue::Type::Text, 0, "a"}};
    model.setFilter(0, f);
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.footerText(1), QStringLiteral("1.000.000,00"));
    model.clearFilter(0);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    EXPECT_EQ(model.rowCount(), 3);
}

}  // namespace
