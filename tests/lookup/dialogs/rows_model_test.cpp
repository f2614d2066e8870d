/*
 * Runs LookupRowsModel over a real two-row query under Qt's model tester, covering check marks,
 * the colour of inactive rows, read-only cells and the emptying of the model once its query is
 * closed.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "lookup/dialogs/lookup_rows_model.h"
#include "lookup_dialog_session.h"
#include "platform/db/query.h"

using namespace conferencia;

TEST(LookupRowsModelTest, PassesTheModelTesterWithMarksAndStatus) {
    conferencia::testing::LookupDialogSession session;
    db::Query query("Data_Base");
    query.setSqlText("select 1 as sel, 'A' as nome, 0 as ativo from dual union all select 0, 'B', 1 from dual");
    query.open();
    lookup::LookupRowsModel model;
    // Attached before the model has columns or a query, so the changes that follow are watched
    // too; Fatal stops the run at the first broken rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setMarkColumn(0);
    model.setQuery(&query);
    model.setStatusColumn(2);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(model.mark(0), 0);
    EXPECT_FALSE(model.setData(model.index(0, 1), "X", Qt::EditRole)) << "data cells are read-only";
    EXPECT_EQ(model.index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // The second row has status 1, so it gets no colour of its own.
    EXPECT_FALSE(model.index(1, 1).data(Qt::ForegroundRole).isValid());
    query.close();
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
}
