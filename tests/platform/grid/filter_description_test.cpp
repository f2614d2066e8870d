// The filters of a grid in words, as the line under the grid tells them.

#include <gtest/gtest.h>

#include "platform/db/date_time.h"
#include "platform/grid/filter_description.h"
#include "platform/grid/result_table.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;

namespace {

const NumberSeparators kBrazil{".", ","};

class FilterDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.table->columns = {{"NOME", db::FieldType::Text}, {"VALOR", db::FieldType::Float}};
        session.table->setRows({
            {std::string("beta"), 10.5},
            {std::string("alfa"), 1234.5},
            {TestValue{}, TestValue{}},
            {std::string("gama"), -2.25},
        });
        query = session.open({{"valor", ",0.00"}});
        table.setSeparators(kBrazil);
        table.setColumns({spec("Nome", "nome"), spec("Valor", "valor", true)});
        table.setQuery(query.get());
        columns = {GridColumn{QStringLiteral("Nome"), QStringLiteral("NOME")},
                   GridColumn{QStringLiteral("Valor"), QStringLiteral("VALOR")}};
    }

    static FilterValue text(const char *t) { return {FilterValue::Type::Text, 0, t}; }
    static FilterValue number(double n) { return {FilterValue::Type::Number, n, {}}; }
    static FilterValue none() { return {}; }
    ColumnFilter condition(const char *typed, ValueKind kind) {
        ColumnFilter f;
        f.condition = parseCondition(typed, kind, kBrazil);
        EXPECT_TRUE(f.condition) << typed;
        return f;
    }

    TableSession session;
    std::unique_ptr<db::Query> query;
    ResultTable table;
    std::vector<GridColumn> columns;
};

TEST_F(FilterDescriptionTest, SaysEachActiveFilterInWords) {
    ColumnFilter rejectAll;
    rejectAll.rejectAll = true;
    const struct Case {
        const char *name;
        size_t column;
        ColumnFilter filter;
        const char *expected;
    } cases[] = {
        {"one value", 0, ColumnFilter{{text("beta")}}, "Nome = beta"},
        {"an empty cell", 0, ColumnFilter{{none()}}, "Nome = (vazio)"},
        {"two values", 0, ColumnFilter{{text("beta"), text("alfa")}}, "Nome em (alfa; beta)"},
        {"more than three values", 1, ColumnFilter{{number(10.5), number(-2.25), none(), number(1234.5)}},
         "Valor em ((vazio); -2,25; 10,50 e mais 1)"},
        {"a comparison", 1, condition(">1.000,00", ValueKind::Money), "Valor > 1.000,00"},
        {"a comparison with blanks", 1, condition("<=  10,5", ValueKind::Money), "Valor <= 10,5"},
        {"a text contained", 0, condition("alf", ValueKind::Text), "Nome contém \"alf\""},
        {"every value unticked", 0, rejectAll, "Nome: nenhum valor"},
    };
    for (const Case &c : cases) {
        table.clearFilters();
        EXPECT_EQ(describeFilters(table, columns), QString()) << "no filter, no words";
        table.setFilter(c.column, c.filter);
        EXPECT_EQ(describeFilters(table, columns).toStdString(), c.expected) << c.name;
    }
}

TEST_F(FilterDescriptionTest, SeveralFiltersAreJoined) {
    table.setFilter(0, ColumnFilter{{text("beta")}});
    table.setFilter(1, condition("<>0", ValueKind::Money));
    EXPECT_EQ(describeFilters(table, columns).toStdString(), "Nome = beta e Valor <> 0");
}

}  // namespace
