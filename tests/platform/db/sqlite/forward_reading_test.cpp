// A result read forward: the receiver gets the same columns and values as
// the fetched result, one row at a time in storage that is reused, and the
// rows before a failing one have been handed over when the error comes.

#include <gtest/gtest.h>


#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

using namespace conferencia;

namespace {

class ForwardReading : public ::testing::Test {
protected:
    void SetUp() override {
        const auto &f = conferencia::testing::demoFixture();
        db = std::make_unique<db::Database>("FORWARD_TEST");
        db->setParams(db::ConnectionParams({"SERVER NAME=" + conferencia::testing::copyOfDemoDatabase("forward.db"),
                                            "USER NAME=demo", "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
    }
    std::unique_ptr<db::Database> db;
};

std::string cellText(const db::Cell &cell, std::string_view text) {
    switch (cell.kind) {
        case db::Cell::Null: return "null";
        case db::Cell::Integer: return std::to_string(cell.i);
        case db::Cell::Float: return db::formatNumber(cell.d);
        case db::Cell::Text: return "'" + std::string(text) + "'";
        case db::Cell::DateTime: return db::formatIso(cell.d);
    }
    return {};
}

// Keeps what it is told as text, and whether the row storage moved.
struct Recorder : db::RowReceiver {
    std::vector<std::string> columnNames;
    std::vector<std::string> rows;
    const db::ForwardRow *firstRow = nullptr;
    bool sameStorage = true;

    void columns(const std::vector<db::ColumnInfo> &columns) override {
        for (const auto &c : columns) columnNames.push_back(c.name);
    }
    void row(const db::ForwardRow &row) override {
        if (!firstRow) firstRow = &row;
        sameStorage = sameStorage && firstRow == &row;
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            const db::Cell &cell = row.cell(c);
            line += cellText(cell, cell.kind == db::Cell::Text ? row.text(cell) : std::string_view()) + "|";
        }
        rows.push_back(line);
    }
};

TEST_F(ForwardReading, GivesTheSameRowsAsTheFetchedResult) {
    const std::string statement =
        "select sequencial_titulo_receber, numero_titulo, data_emissao, valor, data_baixa "
        "from norva_fin.titulo_receber order by sequencial_titulo_receber";
    db::Query fetched("forward_test");
    fetched.setSqlText(statement);
    fetched.open();
    std::vector<std::string> expected;
    const db::RowSet &rows = fetched.rows();
    for (size_t r = 0; r < rows.rowCount(); ++r) {
        std::string line;
        for (size_t c = 0; c < rows.columnCount(); ++c) {
            const db::Cell &cell = rows.cell(r, c);
            line += cellText(cell, cell.kind == db::Cell::Text ? rows.text(cell) : std::string_view()) + "|";
        }
        expected.push_back(line);
    }
    ASSERT_GT(expected.size(), 100u);

    db::Query forward("forward_test");
    forward.setSqlText(statement);
    Recorder recorder;
    EXPECT_TRUE(forward.executeForward(recorder));
    EXPECT_FALSE(forward.active()) << "nothing is kept";
    EXPECT_EQ(recorder.columnNames.size(), 5u);
    EXPECT_EQ(recorder.columnNames[0], rows.columns()[0].name);
    EXPECT_EQ(recorder.rows, expected);
    EXPECT_TRUE(recorder.sameStorage) << "one row's storage, reused";
}

TEST_F(ForwardReading, ParametersBindAndAStatementThatTouchesRowsCountsThem) {
    db::Query q("forward_test");
    q.setSqlText("select :n * 2 dobro from dual");
    q.bindFloat("n", 21);
    Recorder recorder;
    EXPECT_TRUE(q.executeForward(recorder));
    EXPECT_EQ(recorder.rows, std::vector<std::string>{"42|"});

    db::Query update("forward_test");
    update.setSqlText("update norva_fis.empresa set razao_social = razao_social where codigo_empresa = :e");
    update.bindFloat("e", 1);
    Recorder none;
    EXPECT_FALSE(update.executeForward(none));
    EXPECT_EQ(update.rowsAffected(), 1);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(ForwardReading, RowsBeforeAFailingOneAreHandedOverFirst) {
    db::Query q("forward_test");
    q.setSqlText("select to_number(x) n from (select '1' x from dual union all select '2' from dual "
                 "union all select 'x' from dual)");
    Recorder recorder;
    EXPECT_THROW(q.executeForward(recorder), db::DbError);
    EXPECT_EQ(recorder.rows, (std::vector<std::string>{"1|", "2|"}));
}

}  // namespace
