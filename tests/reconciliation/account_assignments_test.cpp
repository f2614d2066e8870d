#include <gtest/gtest.h>

#include "data/settings.h"
#include "reconciliation/account_assignments.h"

using namespace conferencia::reconciliation;

namespace {

TEST(AccountAssignments, OnlyListsWithoutAccountColumnTakeOne) {
    AccountAssignments a;
    for (int list : {3, 5, 6, 7}) EXPECT_NO_THROW(a.assign(list, "2.1.1"));
    for (int list : {1, 2, 4}) EXPECT_THROW(a.assign(list, "2.1.1"), std::invalid_argument);
    EXPECT_THROW(a.assign(3, "sem digitos"), std::invalid_argument);
    EXPECT_THROW(a.assign(3, "1.1\nsenha=x"), std::invalid_argument);
    a.assign(3, "  ");
    EXPECT_EQ(a.account(3), "");
}

TEST(ReconciliationSettings, AreKeptPerCompanyAndSurviveTheFile) {
    conferencia::data::Settings settings;
    ReconciliationSettings first;
    first.assignments.assign(3, "2.1.1.05");
    first.assignments.assign(6, "2.1.3.01");
    ColumnChoice columns;
    columns.layout = BalanceLayout::WithMark;
    columns.balanceColumn = 3;
    columns.markColumn = 4;
    first.columns = columns;
    first.trialBalanceFile = "/dados/balancete março=final.csv";
    storeReconciliationSettings(settings, 1, first);
    ReconciliationSettings second;
    second.assignments.assign(7, "2.1.9");
    storeReconciliationSettings(settings, 2.0000001, second);

    EXPECT_EQ(loadReconciliationSettings(settings, 1), first);
    EXPECT_EQ(loadReconciliationSettings(settings, 2), second);
    EXPECT_EQ(loadReconciliationSettings(settings, 3), ReconciliationSettings());

    // Unassigning and forgetting the columns sticks.
    first.assignments.assign(3, "");
    first.columns.reset();
    storeReconciliationSettings(settings, 1, first);
    EXPECT_EQ(loadReconciliationSettings(settings, 1), first);

    // A file name that would break the settings' line is not kept.
    first.trialBalanceFile = "/dados/a\nsenha=x.csv";
    storeReconciliationSettings(settings, 1, first);
    EXPECT_EQ(loadReconciliationSettings(settings, 1).trialBalanceFile, "");
    EXPECT_EQ(settings.value("senha"), std::nullopt);
}

TEST(ReconciliationSettings, UnusableValuesAreLeftOut) {
    conferencia::data::Settings settings;
    settings.set("conciliacao.1.lista3", "???");
    settings.set("conciliacao.1.lista1", "1.1");
    settings.set("conciliacao.1.colunas", "conta=A");
    EXPECT_EQ(loadReconciliationSettings(settings, 1), ReconciliationSettings());
}

}  // namespace
