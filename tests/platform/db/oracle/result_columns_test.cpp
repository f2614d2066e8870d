// What a translated query tells the driver of its result columns' types:
// one entry per column where the statement knows it, from the declared
// types, literals and the result types of Oracle's functions, through
// subqueries, WITH and set operators.

#include <gtest/gtest.h>

#include "fake_catalog.h"
#include "platform/db/oracle/translator.h"

namespace conferencia::oracle::test {
namespace {

// T VARCHAR2, N NUMBER, D DATE, V number or date, P a bind, ? unknown,
// * the engine's columns of a table.
std::string letters(const std::vector<ResultColumn> &columns) {
    std::string out;
    for (const ResultColumn &c : columns) {
        switch (c.type) {
            case ResultColumn::Type::Text: out += 'T'; break;
            case ResultColumn::Type::Number: out += 'N'; break;
            case ResultColumn::Type::Date: out += 'D'; break;
            case ResultColumn::Type::NumberOrDate: out += 'V'; break;
            case ResultColumn::Type::Parameter: out += 'P'; break;
            case ResultColumn::Type::Expanded: out += '*'; break;
            case ResultColumn::Type::Unknown: out += '?'; break;
        }
    }
    return out;
}

TEST(ResultColumns, EachColumnHasTheTypeOfItsExpression) {
    struct Case {
        const char *statement;
        const char *types;
    } cases[] = {
        {"select to_char(data_emissao, 'YYYY-MM-DD HH24:MI:SS'), '2024-03-05 00:00:00', 'a' || 1, substr(origem, 1), "
         "data_emissao, sysdate, to_date('05/03/2024', 'DD/MM/YYYY'), data_emissao + 1, trunc(data_emissao), "
         "add_months(data_emissao, 1), last_day(data_emissao), data_emissao - data_emissao, valor, 1 "
         "from norva_fin.titulo_receber",
         "TTTTDDDDDDDNNN"},
        {"select case when valor > 0 then data_emissao end, case when valor > 0 then 'a' else 'b' end, "
         "decode(origem, 'D', sysdate), decode(origem, 'D', 'x', 'y'), nvl(null, data_emissao), nvl(origem, 'x'), "
         "greatest(data_emissao, sysdate) from norva_fin.titulo_receber",
         "DTDTDTD"},
        {"select max(data_emissao), min(origem), max(trunc(data_emissao)), count(*) from norva_fin.titulo_receber", "DTDN"},
        {"select :p, (:p), :p + 1, :p - data_emissao, data_emissao - :p, data_emissao + :p, trunc(:p, 'MM'), "
         "nvl(:p, :q) from norva_fin.titulo_receber",
         "PPVNVDD?"},
        {"select norva.pkg_norva.get_empresa, codigo_desconhecido, null from dual", "???"},
        {"select (select max(data_emissao) from norva_fin.titulo_receber), (select 'x' from dual) from dual", "DT"},
        {"select (select x.d from (select trunc(sysdate) d from dual) x), "
         "(select y.t from (select 'a' t from dual) y where y.t = v.t) from (select 'b' t from dual) v",
         "DT"},
        // Subqueries of FROM and WITH.
        {"select x.d, x.t, x.* from (select data_emissao d, to_char(valor) t from norva_fin.titulo_receber) x", "DTDT"},
        {"select * from (select * from (select trunc(sysdate) d, 'a' t from dual))", "DT"},
        {"select y.d from (select x.d from (select last_day(sysdate) d from dual) x) y", "D"},
        {"with w as (select sysdate d, 'a' t from dual), v as (select d from w) select v.d, w.t, w.d from v, w", "DTD"},
        {"with w as (select sysdate d from dual) select * from w", "D"},
        {"with w (c) as (select sysdate from dual) select c from w", "?"},
        // Tables' columns: the engine knows how many and their declared types.
        {"select * from norva_fin.titulo_receber", "*"},
        {"select t.*, 'a' from norva_fin.titulo_receber t", "*T"},
        {"select * from (select 1 n from dual) a, (select sysdate d from dual) b", "*"},
        // Set operators: the first member that types a column.
        {"select null, :p, 1 from dual union all select sysdate, 'a', 2 from dual", "DTN"},
        {"select data_emissao from norva_fin.titulo_receber minus select sysdate from dual", "D"},
    };
    FakeCatalog catalog;
    for (const Case &c : cases) {
        TranslatedStatement t;
        ASSERT_NO_THROW(t = translate(c.statement, catalog)) << c.statement;
        EXPECT_EQ(letters(t.resultColumns), c.types) << c.statement;
    }
    const TranslatedStatement p = translate("select :Data_Base from dual", catalog);
    ASSERT_EQ(p.resultColumns.size(), 1u);
    EXPECT_EQ(p.resultColumns[0].parameter, "data_base") << "a bind is found by its name in lower case";
    EXPECT_TRUE(translate("insert into norva_fis.empresa (codigo_empresa) select 1 from dual", catalog).resultColumns.empty())
        << "only a query has result columns";
}

TEST(ResultColumns, TheEnginesColumnsOfATableFillTheirPlace) {
    using Type = ResultColumn::Type;
    const std::vector<ResultColumn> one = {{Type::Number, {}}, {Type::Expanded, {}}, {Type::Date, {}}};
    EXPECT_EQ(letters(alignedResultColumns(one, 5)), "N???D");
    EXPECT_EQ(letters(alignedResultColumns(one, 2)), "ND") << "a table without columns";
    EXPECT_EQ(letters(alignedResultColumns(one, 1)), "?") << "fewer columns than entries";
    const std::vector<ResultColumn> two = {{Type::Date, {}}, {Type::Expanded, {}}, {Type::Expanded, {}}};
    EXPECT_EQ(letters(alignedResultColumns(two, 4)), "????") << "two tables' columns cannot be told apart";
    const std::vector<ResultColumn> plain = {{Type::Date, {}}, {Type::Text, {}}};
    EXPECT_EQ(letters(alignedResultColumns(plain, 2)), "DT");
    EXPECT_EQ(letters(alignedResultColumns(plain, 3)), "???");
}

}  // namespace
}  // namespace conferencia::oracle::test
