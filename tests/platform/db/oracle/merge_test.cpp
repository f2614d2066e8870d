// MERGE on the connection the product really opens, over a small chart of
// accounts (norva_fis.conta_contabil) and cost lines of payables
// (norva_fin.custo_titulo_pagar). Expectations come from Oracle Database SQL
// Language Reference, "MERGE" (merge_update_clause, merge_insert_clause,
// the DELETE where_clause, "MERGE is a deterministic statement"), and from
// the errors it names (ORA-30926, ORA-38104); the column checks are those of
// "INSERT" and "UPDATE" ("Data Types": NUMBER(p,s) rounds to s places).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "product_connection_test.h"

using namespace conferencia;

namespace {

class MergeTest : public conferencia::testing::ProductConnectionTest {
protected:
    MergeTest() : ProductConnectionTest("merge.db") {}

    void SetUp() override {
        ProductConnectionTest::SetUp();
        resetChart();
    }

    void resetChart() {
        execute("delete from norva_fis.conta_contabil");
        execute("insert into norva_fis.conta_contabil (conta, descricao, natureza) values ('1', 'Ativo', 'D')");
        execute("insert into norva_fis.conta_contabil (conta, descricao, natureza) values ('1.1', 'Caixa', 'D')");
        execute("insert into norva_fis.conta_contabil (conta, descricao, natureza) values ('2', 'Passivo', 'C')");
    }

    std::vector<std::string> chart() {
        return rowListOf("select conta, descricao, natureza from norva_fis.conta_contabil order by conta");
    }
};

constexpr const char *kNewChart =
    "merge into norva_fis.conta_contabil c"
    " using (select '1.1' conta, 'Caixa geral' descricao from dual"
    "        union all select '1.2', 'Bancos' from dual) n"
    " on (c.conta = n.conta) ";

// "MERGE": a target row the ON condition matches is updated, a source row
// that matches none is inserted; either branch may stand alone, in either
// order, each with a WHERE of its own; the count is of the rows merged.
TEST_F(MergeTest, MatchedRowsAreUpdatedAndTheOthersInserted) {
    const std::string merge = kNewChart;
    struct Case {
        std::string branches;
        long long merged;
        std::vector<std::string> chart;
    } cases[] = {
        {"when matched then update set c.descricao = n.descricao"
         " when not matched then insert (conta, descricao, natureza) values (n.conta, n.descricao, 'D')",
         2,
         {"1|Ativo|D", "1.1|Caixa geral|D", "1.2|Bancos|D", "2|Passivo|C"}},
        {"when not matched then insert (c.conta, c.descricao) values (n.conta, upper(n.descricao))"
         " when matched then update set descricao = c.descricao || ' / ' || n.descricao",
         2,
         {"1|Ativo|D", "1.1|Caixa / Caixa geral|D", "1.2|BANCOS|<null>", "2|Passivo|C"}},
        {"when matched then update set c.descricao = n.descricao", 1,
         {"1|Ativo|D", "1.1|Caixa geral|D", "2|Passivo|C"}},
        {"when not matched then insert values (n.conta, n.descricao, null, 'D')", 1,
         {"1|Ativo|D", "1.1|Caixa|D", "1.2|Bancos|D", "2|Passivo|C"}},
        // The branches' own WHERE: no row passes them.
        {"when matched then update set c.descricao = n.descricao where c.natureza = 'C'"
         " when not matched then insert (conta) values (n.conta) where n.descricao like 'X%'",
         0,
         {"1|Ativo|D", "1.1|Caixa|D", "2|Passivo|C"}},
    };
    for (const Case &c : cases) {
        resetChart();
        EXPECT_EQ(execute(merge + c.branches), c.merged) << c.branches;
        EXPECT_EQ(chart(), c.chart) << c.branches;
    }
}

// "MERGE": ON (0 = 1) matches nothing, so every source row is inserted; the
// source may be a table, and binds stand anywhere a value does.
TEST_F(MergeTest, SourcesAndBinds) {
    EXPECT_EQ(execute("merge into norva_fis.conta_contabil c using norva_fis.conta_contabil s on (0 = 1)"
                      " when not matched then insert (conta, descricao) values (s.conta || '.9', 'cópia')"),
              3);
    EXPECT_EQ(chart(), (std::vector<std::string>{"1|Ativo|D", "1.1|Caixa|D", "1.1.9|cópia|<null>", "1.9|cópia|<null>",
                                                 "2|Passivo|C", "2.9|cópia|<null>"}));
    db::Query q(kConnection);
    q.setSqlText("merge into norva_fis.conta_contabil c using (select :conta conta from dual) s on (c.conta = s.conta)"
                 " when matched then update set c.descricao = :descricao"
                 " when not matched then insert (conta, descricao) values (s.conta, :descricao)");
    q.bindText("conta", "2");
    q.bindText("descricao", "Passivo circulante");
    q.execute();
    EXPECT_EQ(q.rowsAffected(), 1);
    EXPECT_EQ(rowListOf("select descricao from norva_fis.conta_contabil where conta = '2'"),
              std::vector<std::string>{"Passivo circulante"});
    // One branch alone may read the target as its source.
    EXPECT_EQ(execute("merge into norva_fis.conta_contabil c"
                      " using (select conta, upper(descricao) d from norva_fis.conta_contabil) s on (c.conta = s.conta)"
                      " when matched then update set c.descricao = s.d"),
              6);
    EXPECT_EQ(rowListOf("select descricao from norva_fis.conta_contabil where conta = '1'"), std::vector<std::string>{"ATIVO"});
    // Inside a block, with the block's statements.
    execute("begin merge into norva_fis.conta_contabil c using dual on (c.conta = '1')"
            " when matched then update set c.natureza = 'A'; update norva_fis.conta_contabil set natureza = 'B'"
            " where conta = '2'; end;");
    EXPECT_EQ(rowListOf("select natureza from norva_fis.conta_contabil where conta in ('1', '2') order by conta"),
              (std::vector<std::string>{"A", "B"}));
}

// "MERGE", the DELETE where_clause: it deletes only rows the merge updates,
// evaluates the updated values, not the original ones, and a row updated
// then deleted counts once.
TEST_F(MergeTest, DeleteWhereRemovesUpdatedRowsByTheirNewValues) {
    const std::string source =
        "merge into norva_fis.conta_contabil c using (select '1' conta, 'U' op, 'Ativo total' descricao from dual"
        " union all select '1.1', 'D', 'Caixa' from dual union all select '3', 'I', 'Receitas' from dual) s"
        " on (c.conta = s.conta) ";
    struct Case {
        std::string branches;
        long long merged;
        std::vector<std::string> chart;
    } cases[] = {
        // Three updated or inserted, one of them deleted after its update.
        {"when matched then update set c.descricao = s.descricao delete where s.op = 'D'"
         " when not matched then insert (c.conta, c.descricao) values (s.conta, s.descricao)",
         3,
         {"1|Ativo total|D", "2|Passivo|C", "3|Receitas|<null>"}},
        // The new value decides: both matched rows become 'X'; '2' meets
        // the condition too but is not updated, so it stays.
        {"when matched then update set c.natureza = 'X' delete where c.natureza in ('X', 'C')", 2,
         {"2|Passivo|C"}},
        // The original value does not: both were 'D' before.
        {"when matched then update set c.natureza = 'X' delete where c.natureza = 'D'", 2,
         {"1|Ativo|X", "1.1|Caixa|X", "2|Passivo|C"}},
        // A row the update's WHERE leaves out is not deleted.
        {"when matched then update set c.descricao = s.descricao where s.op = 'U' delete where 1 = 1"
         " when not matched then insert (conta, descricao) values (s.conta, s.descricao)",
         2,
         {"1.1|Caixa|D", "2|Passivo|C", "3|Receitas|<null>"}},
        // The row the INSERT adds is neither updated nor deleted.
        {"when matched then update set c.descricao = 'alterada' delete where c.conta like '3%'"
         " when not matched then insert (conta, descricao) values (s.conta, s.descricao)",
         3,
         {"1|alterada|D", "1.1|alterada|D", "2|Passivo|C", "3|Receitas|<null>"}},
    };
    for (const Case &c : cases) {
        resetChart();
        EXPECT_EQ(execute(source + c.branches), c.merged) << c.branches;
        EXPECT_EQ(chart(), c.chart) << c.branches;
    }
}

// "MERGE": the rows a merge updates are its own, never those of the merge
// before it: here the second merge inserts a row where the first deleted
// one (the same rowid), and inserts it only.
TEST_F(MergeTest, EachMergeUpdatesOnlyRowsItMatched) {
    EXPECT_EQ(execute("merge into norva_fis.conta_contabil c using (select '2' conta, 'D' op from dual) s"
                      " on (c.conta = s.conta) when matched then update set c.descricao = 'x' delete where s.op = 'D'"
                      " when not matched then insert (conta) values (s.conta)"),
              1);
    EXPECT_EQ(execute("merge into norva_fis.conta_contabil c using (select '9' conta, 'nove' d from dual) s"
                      " on (c.conta = s.conta) when matched then update set c.descricao = 'errada'"
                      " when not matched then insert (conta, descricao) values (s.conta, s.d)"),
              1);
    EXPECT_EQ(chart(), (std::vector<std::string>{"1|Ativo|D", "1.1|Caixa|D", "9|nove|<null>"}));
}

// "MERGE is a deterministic statement": a target row that two source rows
// would update is ORA-30926, and nothing is merged. ORA-38104: a column the
// ON condition reads cannot be updated.
TEST_F(MergeTest, OracleRefusesUnstableSourcesAndUpdatedOnColumns) {
    const std::vector<std::string> before = chart();
    EXPECT_EQ(errorOf("merge into norva_fis.conta_contabil c"
                      " using (select '1' conta, 'a' d from dual union all select '1', 'b' from dual"
                      " union all select '9', 'nova' from dual) s on (c.conta = s.conta)"
                      " when matched then update set c.descricao = s.d"
                      " when not matched then insert (conta, descricao) values (s.conta, s.d)"),
              "ORA-30926: unable to get a stable set of rows in the source tables");
    EXPECT_EQ(chart(), before);
    // Two matches of which the update's WHERE keeps one update the row once.
    EXPECT_EQ(execute("merge into norva_fis.conta_contabil c"
                      " using (select '1' conta, 'a' d from dual union all select '1', 'b' from dual) s"
                      " on (c.conta = s.conta) when matched then update set c.descricao = s.d where s.d = 'b'"),
              1);
    EXPECT_EQ(rowListOf("select descricao from norva_fis.conta_contabil where conta = '1'"), std::vector<std::string>{"b"});
    // Several source rows inserted for no match are two inserts: here the
    // account's primary key refuses the second.
    EXPECT_NE(errorOf("merge into norva_fis.conta_contabil c"
                      " using (select '5' conta from dual union all select '5' from dual) s on (c.conta = s.conta)"
                      " when not matched then insert (conta) values (s.conta)")
                  .find("ORA-00001"),
              std::string::npos);

    EXPECT_EQ(errorOf(std::string(kNewChart) + "when matched then update set c.conta = n.conta, c.descricao = 'x'"),
              "ORA-38104: Columns referenced in the ON Clause cannot be updated: \"C\".\"CONTA\"");
    EXPECT_EQ(errorOf("merge into norva_fis.conta_contabil using dual on (conta = '1')"
                      " when matched then update set conta = '1'"),
              "ORA-38104: Columns referenced in the ON Clause cannot be updated: \"CONTA_CONTABIL\".\"CONTA\"");
}

// The branches write as INSERT and UPDATE do ("INSERT", "UPDATE", "Data
// Types"): NUMBER(15,2) rounds half away from zero to two places, NOT NULL
// refuses NULL (ORA-01400 inserting, ORA-01407 updating), VARCHAR2(n)
// refuses a longer text (ORA-12899); a failure undoes every step.
TEST_F(MergeTest, WritesGoThroughTheColumnChecks) {
    execute("delete from norva_fin.custo_titulo_pagar");
    execute("insert into norva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, valor)"
            " values (1, 10, 5)");
    const std::string costs =
        "merge into norva_fin.custo_titulo_pagar c using (select 1 id, 10.005 valor from dual"
        " union all select 2, 12.344 from dual) s on (c.id_custo_titulo_pagar = s.id) ";
    EXPECT_EQ(execute(costs + "when matched then update set c.valor = s.valor when not matched then insert"
                              " (id_custo_titulo_pagar, sequencial_titulo_pagar, valor) values (s.id, 20, s.valor)"),
              2);
    EXPECT_EQ(rowListOf("select id_custo_titulo_pagar, to_char(valor) from norva_fin.custo_titulo_pagar"
                     " order by id_custo_titulo_pagar"),
              (std::vector<std::string>{"1|10.01", "2|12.34"}));

    const std::vector<std::string> before = rowListOf("select count(*) from norva_fin.custo_titulo_pagar");
    EXPECT_NE(errorOf(costs + "when matched then update set c.sequencial_titulo_pagar = null").find("ORA-01407"),
              std::string::npos);
    EXPECT_NE(errorOf("merge into norva_fin.custo_titulo_pagar c using (select 3 id from dual) s"
                      " on (c.id_custo_titulo_pagar = s.id) when not matched then insert"
                      " (id_custo_titulo_pagar, valor) values (s.id, 1)")
                  .find("ORA-01400"),
              std::string::npos);
    // The INSERT ran before the failing UPDATE: undone with it.
    const std::string error = errorOf(std::string(kNewChart) + "when matched then update set c.natureza = 'XX'"
                                                               " when not matched then insert (conta) values (n.conta)");
    EXPECT_NE(error.find("ORA-12899"), std::string::npos) << error;
    EXPECT_EQ(chart(), (std::vector<std::string>{"1|Ativo|D", "1.1|Caixa|D", "2|Passivo|C"}));
    EXPECT_EQ(rowListOf("select count(*) from norva_fin.custo_titulo_pagar"), before);
}

// Shapes this database refuses by name rather than answer otherwise, and
// Oracle's errors for a VALUES list that does not fit its columns.
TEST_F(MergeTest, RefusedShapes) {
    EXPECT_EQ(errorOf(std::string(kNewChart) + "when not matched then insert (conta, descricao) values (n.conta)"),
              "ORA-00947: not enough values");
    EXPECT_EQ(errorOf(std::string(kNewChart) + "when not matched then insert (conta) values (n.conta, 'a')"),
              "ORA-00913: too many values");
    const char *refused[] = {
        "when matched then update set c.descricao = default",
        "when matched then delete",
        "when matched then update set c.descricao = n.descricao log errors",
        "when matched then update set c.descricao = norva_fin.seq_titulo_pagar.nextval delete where 1 = 1",
    };
    for (const char *branch : refused) {
        const std::string error = errorOf(std::string(kNewChart) + branch);
        EXPECT_NE(error.find("não suportad"), std::string::npos) << branch << ": " << error;
        EXPECT_NE(error.find("linha 1, coluna"), std::string::npos) << branch << ": " << error;
    }
    // Both branches reading the target as their source: the second would
    // read what the first wrote.
    const std::string error = errorOf(
        "merge into norva_fis.conta_contabil c using (select conta from norva_fis.conta_contabil) s"
        " on (c.conta = s.conta || '.1') when matched then update set c.descricao = 'x'"
        " when not matched then insert (conta) values (s.conta || '.1')");
    EXPECT_NE(error.find("origem lê a própria tabela de destino não suportado"), std::string::npos) << error;
}

}  // namespace
