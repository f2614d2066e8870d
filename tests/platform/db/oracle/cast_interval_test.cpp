// CAST, INTERVAL literals and NVL's conversion on the connection the product
// really opens (the embedded driver with its server extension). Expectations
// come from Oracle Database SQL Language Reference, the pages each test names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/date_time.h"
#include "product_connection_test.h"

using namespace conferencia;

namespace {

class CastIntervalTest : public conferencia::testing::ProductConnectionTest {
protected:
    CastIntervalTest() : ProductConnectionTest("cast_interval.db") {}

    void SetUp() override {
        ProductConnectionTest::SetUp();
        // One title of the demo data with its issue date and number made known.
        first = valueOf("select min(sequencial_titulo_receber) from norva_fin.titulo_receber");
        execute("update norva_fin.titulo_receber set data_emissao = date '2026-01-31', numero_titulo = '02', valor = 10"
                " where sequencial_titulo_receber = " + first);
        title = " from norva_fin.titulo_receber where sequencial_titulo_receber = " + first;
    }

    static db::FieldType typeOf(const std::string &sql) {
        db::Query q(kConnection);
        q.setSqlText(sql);
        q.open();
        return q.field(0).dataType();
    }

    struct Case {
        std::string sql;
        std::string expected;  // the value's text, "<null>", or the start of the error
    };
    void expectCases(const std::vector<Case> &cases) {
        for (const Case &c : cases) {
            const bool failure = c.expected.starts_with("ORA-") || c.expected.starts_with("não é possível");
            if (failure) EXPECT_EQ(errorOf(c.sql).substr(0, c.expected.size()), c.expected) << c.sql;
            else EXPECT_EQ(valueOf(c.sql), c.expected) << c.sql;
        }
    }
    void brazilianSession() { execute("BEGIN NORVA.SET_NLS_PARAMETERS; END;"); }

    std::string first;
    std::string title;
};

bool numeric(db::FieldType t) { return t == db::FieldType::Integer || t == db::FieldType::Float; }
bool dated(db::FieldType t) { return t == db::FieldType::Date || t == db::FieldType::DateTime; }

// "CAST": NUMBER(p, s) and INTEGER take the value as a column of that type
// would ("NUMBER Data Type": rounded to the scale, ORA-01438 beyond the
// precision); text is read as TO_NUMBER reads it (ORA-01722); Table "Casting
// Built-In Data Types" has no DATE to NUMBER (ORA-00932).
TEST_F(CastIntervalTest, CastToNumberRoundsToTheScaleAndChecksThePrecision) {
    expectCases({
        {"select cast('123.4567' as number(10,2)) from dual", "123.46"},
        {"select cast(12345.6 as number(5)) from dual", "12346"},
        {"select cast(2.5 as integer) from dual", "3"},
        {"select cast(-2.5 as int) from dual", "-3"},
        {"select cast(1.005 as number(4, 2)) from dual", "1.01"},
        {"select cast(2.345 as number(*, 1)) from dual", "2.3"},
        {"select cast(' 12.5 ' as number) + 1 from dual", "13.5"},
        {"select cast(valor as number(5,1)) / 4" + title, "2.5"},
        {"select cast(null as number) from dual", "<null>"},
        {"select cast(123456 as number(5)) from dual",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"select cast(99.995 as number(4,2)) from dual",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"select cast('12a' as number) from dual", "ORA-01722: invalid number"},
        {"select cast(data_emissao as number)" + title, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"select cast(1 as number(39)) from dual", "ORA-01727"},
        {"select cast(1 as number(0)) from dual", "ORA-01727"},
        {"select cast(1235 as number(5, -1)) from dual", "1240"},
        {"select cast(1 as number(5, 128)) from dual", "ORA-01728"},
    });
    // A number to the translation: compared and added as one, typed for the driver.
    expectCases({{"select count(*) from dual where cast('10' as number) > 9", "1"},
                 {"select count(*) from dual where cast('10' as number) = 10.0", "1"}});
    EXPECT_TRUE(numeric(typeOf("select cast('5' as number) from dual")));
    brazilianSession();
    // The session's decimal character ("NLS_NUMERIC_CHARACTERS").
    expectCases({{"select cast('12,5' as number) * 2 from dual", "25"},
                 {"select cast('12.5' as number) from dual", "ORA-01722: invalid number"}});
}

// "CAST" into VARCHAR2(n) and CHAR(n): a number as TO_CHAR writes it, a date
// in the session's NLS_DATE_FORMAT ("Implicit Data Conversion"); a value
// longer than n is ORA-25137 (Oracle 12c and later); n counts bytes unless
// CHAR follows it ("Character Data Types", length semantics); CHAR is padded
// with blanks to its length ("CHAR Data Type").
TEST_F(CastIntervalTest, CastToTextChecksTheLengthAndPadsChar) {
    expectCases({
        {"select cast(5 as varchar2(3)) || 'x' from dual", "5x"},
        {"select cast(0.5 as varchar2(5)) from dual", ".5"},
        {"select cast(data_emissao as varchar2(20))" + title, "31-JAN-26"},
        {"select cast('ação' as varchar2(4 char)) from dual", "ação"},
        {"select cast('ação' as varchar2(6 byte)) from dual", "ação"},
        {"select cast('ab' as char(4)) || '|' from dual", "ab  |"},
        {"select length(cast('ab' as char(4))) from dual", "4"},
        {"select cast('a' as char) || '|' from dual", "a|"},
        {"select cast(null as varchar2(3)) from dual", "<null>"},
        {"select cast('abcd' as varchar2(3)) from dual", "ORA-25137: Data value out of range"},
        {"select cast('ação' as varchar2(4)) from dual", "ORA-25137: Data value out of range"},
        {"select cast(12345 as varchar2(3)) from dual", "ORA-25137: Data value out of range"},
        {"select cast('abc' as char(2)) from dual", "ORA-25137: Data value out of range"},
        {"select cast('a' as varchar2) from dual", "ORA-00906: missing left parenthesis"},
    });
    // A text to the translation: compared as text, not as a number.
    expectCases({{"select count(*) from dual where cast(10 as varchar2(3)) < '9'", "1"}});
    EXPECT_EQ(typeOf("select cast(5 as varchar2(3)) from dual"), db::FieldType::Text);
    brazilianSession();
    expectCases({{"select cast(2.5 as varchar2(5)) from dual", "2,5"},
                 {"select cast(data_emissao as varchar2(10))" + title, "31/01/2026"}});
}

// "CAST" into DATE reads text in the session's NLS_DATE_FORMAT (as TO_DATE
// without a model, "TO_DATE"); no NUMBER to DATE in "Casting Built-In Data
// Types" (ORA-00932).
TEST_F(CastIntervalTest, CastToDateReadsTheSessionFormat) {
    expectCases({
        {"select to_char(cast('28-FEB-26' as date), 'YYYY-MM-DD') from dual", "2026-02-28"},
        {"select cast('28-FEB-26' as date) - data_emissao" + title, "28"},
        {"select to_char(cast(data_emissao as date) + 1, 'YYYY-MM-DD')" + title, "2026-02-01"},
        {"select to_char(nvl(cast(null as date), date '2026-01-01'), 'YYYY-MM-DD') from dual", "2026-01-01"},
        {"select cast(1 as date) from dual", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"select cast('30-FEB-26' as date) from dual", "ORA-01839"},
    });
    EXPECT_TRUE(dated(typeOf("select cast('28-FEB-26' as date) from dual")));
    brazilianSession();
    expectCases({{"select to_char(cast('28/02/2026' as date), 'YYYY-MM-DD') from dual", "2026-02-28"},
                 {"select count(*)" + title + " and data_emissao < cast('01/02/2026' as date)", "1"}});
}

// A bind has the bound value's type ("CAST" of a bound DATE, a bound text).
TEST_F(CastIntervalTest, CastOfBindsTakesTheBoundValuesType) {
    auto bound = [&](const std::string &sql, db::ParamValue value) {
        db::Query q(kConnection);
        q.setSqlText(sql);
        q.bind("v", std::move(value));
        try {
            q.open();
        } catch (const db::DbError &e) {
            return e.message();
        }
        return q.field(0).isNull() ? std::string("<null>") : q.field(0).asString();
    };
    const db::ParamValue date = db::ParamValue::ofDate(db::toDateTime(2026, 2, 28));
    EXPECT_EQ(bound("select cast(:v as varchar2(9)) from dual", date), "28-FEB-26");
    EXPECT_EQ(bound("select to_char(cast(:v as date), 'YYYY-MM-DD') from dual", date), "2026-02-28");
    EXPECT_EQ(bound("select to_char(cast(:v as date), 'YYYY-MM-DD') from dual", db::ParamValue::ofText("28-FEB-26")),
              "2026-02-28");
    EXPECT_EQ(bound("select cast(:v as number(4,1)) from dual", db::ParamValue::ofText("2.25")), "2.3");
    EXPECT_EQ(bound("select cast(:v as number) from dual", date),
              "ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    EXPECT_EQ(bound("select cast(:v as date) from dual", db::ParamValue::ofInteger(1)),
              "ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
}

// What stays refused, by name, with line and column: other target types, and
// a CHAR compared with a literal ("Blank-Padded and Nonpadded Comparison
// Semantics" would pad it).
TEST_F(CastIntervalTest, CastsNotTranslatedAreRefusedByName) {
    for (const char *sql : {"select cast(1 as binary_double) from dual", "select cast(sysdate as timestamp) from dual",
                            "select cast('a' as nvarchar2(3)) from dual"}) {
        const std::string error = errorOf(sql);
        EXPECT_NE(error.find("CAST para o tipo"), std::string::npos) << sql << ": " << error;
        EXPECT_NE(error.find("linha 1, coluna"), std::string::npos) << sql << ": " << error;
    }
    const std::string padded = errorOf("select count(*) from dual where cast('a' as char(3)) = 'a'");
    EXPECT_NE(padded.find("CAST(... AS CHAR)"), std::string::npos) << padded;
    for (const char *sql : {"select count(*) from dual where cast('a' as char(3)) in ('a', 'b')",
                            "select count(*) from dual where cast('a' as char(3)) not in ('b')",
                            "select count(*) from dual where cast('b' as char(3)) between 'a' and 'c'"}) {
        const std::string error = errorOf(sql);
        EXPECT_NE(error.find("CAST(... AS CHAR) com IN ou BETWEEN"), std::string::npos) << sql << ": " << error;
    }
    // Beside a VARCHAR2 value the comparison is nonpadded on Oracle too.
    expectCases({{"select count(*)" + title + " and cast(numero_titulo as char(3)) = numero_titulo", "0"},
                 {"select count(*)" + title + " and cast(numero_titulo as char(3)) = numero_titulo || ' '", "1"}});
}

// "Interval Literals" and "Datetime/Interval Arithmetic": a DAY TO SECOND
// interval moves a date by its time; leading precision 2 unless given
// (ORA-01873); the trailing fields within their ranges.
TEST_F(CastIntervalTest, DayToSecondIntervalsMoveDates) {
    const std::string f = "'YYYY-MM-DD HH24:MI:SS') from dual";
    expectCases({
        {"select to_char(date '2026-01-31' + interval '1' day, " + f, "2026-02-01 00:00:00"},
        {"select to_char(date '2026-03-01' - interval '1' day, " + f, "2026-02-28 00:00:00"},
        {"select to_char(date '2026-01-31' + interval '36' hour, " + f, "2026-02-01 12:00:00"},
        {"select to_char(date '2026-01-31' + interval '90' minute, " + f, "2026-01-31 01:30:00"},
        {"select to_char(date '2026-01-31' - interval '45' second, " + f, "2026-01-30 23:59:15"},
        {"select to_char(date '2026-01-01' + interval '123' day(3), " + f, "2026-05-04 00:00:00"},
        {"select to_char(date '2026-01-01' + interval '1 02:03:04' day to second, " + f, "2026-01-02 02:03:04"},
        {"select to_char(date '2026-01-01' + interval '1 02' day to hour, " + f, "2026-01-02 02:00:00"},
        {"select to_char(date '2026-01-01' + interval '1 02:03' day to minute, " + f, "2026-01-02 02:03:00"},
        {"select to_char(date '2026-01-01' + interval '02:30' hour to minute, " + f, "2026-01-01 02:30:00"},
        {"select to_char(date '2026-01-01' + interval '02:30:15' hour to second, " + f, "2026-01-01 02:30:15"},
        {"select to_char(date '2026-01-01' + interval '30:15' minute to second, " + f, "2026-01-01 00:30:15"},
        {"select to_char(date '2026-01-01' + interval '-1 12:00:00' day to second, " + f, "2025-12-30 12:00:00"},
        {"select to_char(interval '1' day + date '2026-01-31', " + f, "2026-02-01 00:00:00"},
        {"select to_char(data_emissao + interval '2' day + 1, 'YYYY-MM-DD')" + title, "2026-02-03"},
        {"select count(*) from dual where date '2026-01-02' > date '2026-01-01' + interval '12' hour", "1"},
        {"select count(*)" + title + " and data_emissao between date '2026-02-01' - interval '1' day and date '2026-02-01'",
         "1"},
        // An alias after the qualifier names the column, typed a date.
        {"select to_char(amanha, 'YYYY-MM-DD') from (select data_emissao + interval '1' day amanha" + title +
             " order by data_emissao + interval '2' day)",
         "2026-02-01"},
        // date - date stays a number of days ("Datetime/Interval Arithmetic").
        {"select date '2026-03-01' - date '2026-02-01' from dual", "28"},
        {"select date '2026-01-01' + interval '123' day from dual", "ORA-01873: the leading precision of the interval is too small"},
        {"select date '2026-01-01' + interval '1 24:00:00' day to second from dual", "ORA-01850: hour must be between 0 and 23"},
        {"select date '2026-01-01' + interval '1 00:60' day to minute from dual", "ORA-01851: minutes must be between 0 and 59"},
        {"select date '2026-01-01' + interval '00:00:60' hour to second from dual", "ORA-01852: seconds must be between 0 and 59"},
        {"select date '2026-01-01' + interval 'x' day from dual", "ORA-01867: the interval is invalid"},
        {"select date '2026-01-01' + interval '1:30' day to second from dual", "ORA-01867: the interval is invalid"},
    });
    EXPECT_TRUE(dated(typeOf("select date '2026-01-01' + interval '1' hour from dual")));
}

// "Datetime/Interval Arithmetic": a YEAR TO MONTH interval keeps the day and
// the time, and a day the target month lacks is ORA-01839 — unlike
// ADD_MONTHS, which gives the month's last day ("ADD_MONTHS").
TEST_F(CastIntervalTest, YearToMonthIntervalsKeepTheDay) {
    expectCases({
        {"select to_char(date '2026-01-15' + interval '1-2' year to month, 'YYYY-MM-DD') from dual", "2027-03-15"},
        {"select to_char(date '2026-01-15' + interval '2' month, 'YYYY-MM-DD') from dual", "2026-03-15"},
        {"select to_char(date '2026-01-15' - interval '13' month, 'YYYY-MM-DD') from dual", "2024-12-15"},
        {"select to_char(date '2026-03-31' - interval '1' year, 'YYYY-MM-DD') from dual", "2025-03-31"},
        {"select to_char(to_date('2026-01-15 08:30', 'YYYY-MM-DD HH24:MI') + interval '1' month, 'DD/MM HH24:MI')"
         " from dual",
         "15/02 08:30"},
        {"select to_char(date '2026-01-01' + interval '100' year(3), 'YYYY') from dual", "2126"},
        {"select to_char(add_months(data_emissao, 1), 'YYYY-MM-DD')" + title, "2026-02-28"},
        {"select data_emissao + interval '1' month" + title, "ORA-01839: date not valid for month specified"},
        {"select date '2024-02-29' + interval '1' year from dual", "ORA-01839: date not valid for month specified"},
        {"select date '2026-01-01' + interval '1-12' year to month from dual", "ORA-01843: not a valid month"},
        {"select date '2026-01-01' + interval '100' year from dual",
         "ORA-01873: the leading precision of the interval is too small"},
    });
}

// "NUMTODSINTERVAL" and "NUMTOYMINTERVAL": n units (the unit in any letter
// case, blanks around it ignored) as an interval, which moves a date as the literal does.
TEST_F(CastIntervalTest, NumToIntervalFunctionsMoveDates) {
    const std::string f = "'YYYY-MM-DD HH24:MI:SS')";
    expectCases({
        {"select to_char(date '2026-01-31' + numtodsinterval(36, 'HOUR'), " + f + " from dual", "2026-02-01 12:00:00"},
        {"select to_char(date '2026-01-01' - numtodsinterval(1.5, 'day'), " + f + " from dual", "2025-12-30 12:00:00"},
        {"select to_char(data_emissao + numtodsinterval(valor, 'MINUTE'), " + f + title, "2026-01-31 00:10:00"},
        {"select to_char(date '2026-01-15' + numtoyminterval(1.5, 'YEAR'), " + f + " from dual", "2027-07-15 00:00:00"},
        {"select to_char(date '2026-03-15' - numtoyminterval(3, ' Month '), " + f + " from dual", "2025-12-15 00:00:00"},
        {"select data_emissao + numtoyminterval(1, 'MONTH')" + title, "ORA-01839: date not valid for month specified"},
        {"select to_char(date '2026-01-01' + numtodsinterval(null, 'DAY'), " + f + " from dual", "<null>"},
    });
    const std::string week = errorOf("select sysdate + numtodsinterval(1, 'WEEK') from dual");
    EXPECT_NE(week.find("unidade de NUMTODSINTERVAL"), std::string::npos) << week;
    EXPECT_NE(week.find("linha 1, coluna 37"), std::string::npos) << week;
    // A DATE holds whole seconds and an interval whole months: fractions are refused by name.
    const std::string second = errorOf("select sysdate + numtodsinterval(0.5, 'SECOND') from dual");
    EXPECT_NE(second.find("NUMTODSINTERVAL com frações de segundo"), std::string::npos) << second;
    const std::string month = errorOf("select sysdate + numtoyminterval(0.5, 'MONTH') from dual");
    EXPECT_NE(month.find("NUMTOYMINTERVAL de uma fração de mês"), std::string::npos) << month;
}

// "EXTRACT (datetime)" of an interval's fields; YEAR of a DAY TO SECOND
// interval is ORA-30076. An interval shown as a column, or beside anything but
// a date, is refused by name with line and column.
TEST_F(CastIntervalTest, IntervalsElsewhereAreExtractedOrRefused) {
    expectCases({
        {"select extract(day from interval '3 04:05:06' day to second) from dual", "3"},
        {"select extract(hour from interval '3 04:05:06' day to second) from dual", "4"},
        {"select extract(second from interval '3 04:05:06' day to second) from dual", "6"},
        {"select extract(day from interval '36' hour) from dual", "1"},
        {"select extract(year from interval '1-2' year to month) from dual", "1"},
        {"select extract(month from interval '14' month) from dual", "2"},
        {"select extract(year from interval '2' day) from dual", "ORA-30076: invalid extract field for extract source"},
    });
    for (const auto &[sql, column] : std::vector<std::pair<std::string, std::string>>{
             {"select interval '1' day from dual", "coluna 8"},
             {"select 1 + interval '1' day from dual", "coluna 12"},
             {"select count(*) from dual where interval '1' day > interval '2' hour", "coluna 33"}}) {
        const std::string error = errorOf(sql);
        EXPECT_NE(error.find("literal INTERVAL"), std::string::npos) << sql << ": " << error;
        EXPECT_NE(error.find("linha 1, " + column), std::string::npos) << sql << ": " << error;
    }
}

// "NVL": a character expr1 takes expr2 as character data; a numeric expr1
// converts expr2 to a number; otherwise expr2 is converted to expr1's type
// ("Implicit Data Conversion": text to DATE through NLS_DATE_FORMAT), and
// what cannot be converted is an error.
TEST_F(CastIntervalTest, NvlConvertsItsSecondArgumentToTheFirstsType) {
    expectCases({
        {"select nvl(to_number(null), '5') + 1 from dual", "6"},
        {"select nvl(case when 1 = 0 then valor end, '5') * 2" + title, "10"},
        {"select count(*) from dual where nvl(to_number(null), '10') > 9", "1"},
        {"select to_char(nvl(to_date(null), '28-FEB-26'), 'YYYY-MM-DD') from dual", "2026-02-28"},
        {"select nvl(numero_titulo, 5)" + title, "02"},
        {"select nvl(to_char(null), 5) || 'x' from dual", "5x"},
        {"select nvl(to_char(null), data_emissao)" + title, "31-JAN-26"},
        {"select nvl(to_number(null), 'x') from dual", "ORA-01722: invalid number"},
        {"select nvl(to_date(null), 'nulo') from dual",
         "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"select nvl(data_emissao, 'texto')" + title,
         "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"select nvl(to_date(null), 5) from dual", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"select nvl(valor, data_emissao)" + title, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    });
    EXPECT_TRUE(numeric(typeOf("select nvl(to_number(null), '5') from dual")));
    brazilianSession();
    expectCases({{"select nvl(to_number(null), '2,5') * 2 from dual", "5"},
                 {"select to_char(nvl(to_date(null), '28/02/2026'), 'YYYY-MM-DD') from dual", "2026-02-28"}});
}

}  // namespace
