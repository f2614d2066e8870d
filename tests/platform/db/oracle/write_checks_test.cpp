// Writes obey the columns' declared types as Oracle's do: each case is an
// INSERT or UPDATE and Oracle's answer (the stored value or the error).

#include <gtest/gtest.h>

#include "test_database.h"

namespace conferencia::oracle::test {
namespace {

struct WriteCase {
    const char *name;
    const char *write;
    const char *expected;  // the row's N|V|D after the write, or a part of the error
    bool decimalComma = false;  // NLS_NUMERIC_CHARACTERS ',.' as NORVA.SET_NLS_PARAMETERS sets it
};

class WriteCheckTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteCheckTest, StoresOrRefusesAsOracle) {
    TestDatabase db;
    db.exec("CREATE TABLE NORVA_FIN__W (K NUMBER NOT NULL, N NUMBER(5,2), V VARCHAR2(2), D DATE, C NVARCHAR2(3));"
            "INSERT INTO NORVA_FIN__W (K) VALUES (1)");
    // The session's date format as NORVA.SET_NLS_PARAMETERS sets it.
    db.run("SELECT ORA_NLS_SET('NLS_DATE_FORMAT', 'DD/MM/YYYY')");
    if (GetParam().decimalComma) db.run("SELECT ORA_NLS_SET('NLS_NUMERIC_CHARACTERS', ',.')");
    std::string got;
    try {
        db.query(GetParam().write);
        const Rows rows = db.query("select n, v, d, c from norva_fin.w where k = 1");
        for (const std::string &v : rows.at(0)) got += (got.empty() ? "" : "|") + v;
    } catch (const std::runtime_error &e) {
        got = e.what();
    }
    EXPECT_NE(got.find(GetParam().expected), std::string::npos) << GetParam().write << " gave " << got;
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, WriteCheckTest,
    ::testing::Values(
        WriteCase{"NumberRoundedToScale", "update norva_fin.w set n = 1.23456 where k = 1", "1.23|<null>"},
        WriteCase{"NumberRoundsHalfAway", "update norva_fin.w w set w.n = '2.345' where k = 1", "2.35|"},
        WriteCase{"NumberFromText", "update norva_fin.w set n = ' 12.5 ' where k = 1", "12.5|"},
        WriteCase{"TextInNumber", "update norva_fin.w set n = 'abc' where k = 1", "ORA-01722: invalid number"},
        WriteCase{"NumberTooLarge", "update norva_fin.w set n = 1000 where k = 1",
                  "ORA-01438: value larger than specified precision allowed for this column"},
        WriteCase{"RoundingFitsPrecision", "update norva_fin.w set n = 999.994 where k = 1", "999.99|"},
        WriteCase{"TextTooLong", "update norva_fin.w set v = 'XYZW' where k = 1",
                  "ORA-12899: value too large for column \"NORVA_FIN\".\"W\".\"V\" (actual: 4, maximum: 2)"},
        WriteCase{"BytesCountInByteSemantics", "update norva_fin.w set v = 'çã' where k = 1", "(actual: 4, maximum: 2)"},
        WriteCase{"NationalTextCountsCharacters", "update norva_fin.w set c = 'ção' where k = 1", "|ção"},
        WriteCase{"NumberIntoText", "update norva_fin.w set v = 0.5 where k = 1", "|.5|"},
        WriteCase{"DateInSessionFormat", "update norva_fin.w set d = '05/03/2024' where k = 1", "|2024-03-05 00:00:00|"},
        WriteCase{"DateFromToDate", "update norva_fin.w set d = to_date('2024-03-05 10:11:12', 'yyyy-mm-dd hh24:mi:ss') "
                                    "where k = 1",
                  "|2024-03-05 10:11:12|"},
        WriteCase{"TextThatIsNoDate", "update norva_fin.w set d = 'hello' where k = 1", "ORA-01858"},
        WriteCase{"NumberIntoDate", "update norva_fin.w set d = 5 where k = 1", "ORA-00932"},
        WriteCase{"InsertChecksToo", "insert into norva_fin.w (k, v) values (2, 'abc')", "ORA-12899"},
        WriteCase{"HalfCentRoundsUp", "update norva_fin.w set n = 0.005 where k = 1", "0.01|"},
        WriteCase{"UpdateToNullNotNull", "update norva_fin.w set n = 1, k = null where k = 1",
                  "ORA-01407: cannot update (\"NORVA_FIN\".\"W\".\"K\") to NULL"},
        WriteCase{"UpdateToNullNullable", "update norva_fin.w set n = null where k = 1", "<null>|<null>"},
        WriteCase{"TwoAssignments", "update norva_fin.w set n = 1, v = 'ab' where k = 1", "1|ab|<null>|<null>"},
        // Text into NUMBER is read with the session's decimal character, as
        // '12,50' + 0 is; group separators are no part of it.
        WriteCase{"SessionDecimalComma", "update norva_fin.w set n = '12,50' where k = 1", "12.5|", true},
        WriteCase{"PointUnderDecimalComma", "update norva_fin.w set n = '1.250' where k = 1", "ORA-01722: invalid number",
                  true},
        WriteCase{"CommaUnderAmericanDefaults", "update norva_fin.w set n = '12,50' where k = 1",
                  "ORA-01722: invalid number"},
        WriteCase{"InsertValuesDecimalComma", "insert into norva_fin.w (k, n) values (2, '1.5')",
                  "ORA-01722: invalid number", true},
        WriteCase{"InsertSelectDecimalComma", "insert into norva_fin.w (k, n) select 2, '1.5' from dual",
                  "ORA-01722: invalid number", true},
        WriteCase{"InsertWithoutColumnList", "insert into norva_fin.w values (2, '1.5', null, null, null)",
                  "ORA-01722: invalid number", true},
        // A number into VARCHAR2 is written as TO_CHAR writes it.
        WriteCase{"NumberIntoTextDecimalComma", "update norva_fin.w set v = 0.5 where k = 1", "|,5|", true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conferencia::oracle::test
