// Oracle's format models in TO_CHAR, TO_DATE and TO_NUMBER on the connection
// the product really opens. Expectations come from Oracle Database SQL
// Language Reference: "Format Models" (its Datetime Format Elements and
// Number Format Elements tables, "Format Model Modifiers", "Datetime Format
// Element Suffixes", "String-to-Date Conversion Rules" and the table of
// results of number conversions), the pages TO_CHAR (datetime), TO_CHAR
// (number) and TO_NUMBER; the rest worked by hand from those descriptions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "product_connection_test.h"

using namespace conferencia;

namespace {

// One call: TO_CHAR(value, format [, nls]) and what Oracle answers, or the
// start of Oracle's error.
struct Case {
    const char *value;  // an SQL expression
    const char *format;
    const char *nls;    // the third argument, or nullptr
    const char *expected;
};

std::string quoted(const std::string &text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

class FormatModelsTest : public conferencia::testing::ProductConnectionTest {
protected:
    FormatModelsTest() : ProductConnectionTest("format_models.db") {}

    // `function`(value, format [, nls]), wrapped by `outer` ("%" stands for the call).
    void expectCalls(const char *function, const std::vector<Case> &cases, const std::string &outer = "%") {
        for (const Case &c : cases) {
            std::string call = std::string(function) + "(" + c.value + ", " + quoted(c.format);
            if (c.nls) call += ", " + quoted(c.nls);
            call += ")";
            std::string expression = outer;
            expression.replace(expression.find('%'), 1, call);
            const std::string sql = "select " + expression + " from dual";
            const std::string got = valueOrErrorOf(sql);
            const std::string expected = c.expected;
            if (expected.rfind("ORA-", 0) == 0)
                EXPECT_EQ(got.substr(0, expected.size()), expected) << sql;
            else
                EXPECT_EQ(got, expected) << sql;
        }
    }

    // TO_DATE read back through a model that shows every field.
    void expectDates(const std::vector<Case> &cases) {
        expectCalls("to_date", cases, "to_char(%, 'YYYY-MM-DD HH24:MI:SS')");
    }
};

constexpr const char *kMonday = "to_date('2024-03-25 13:07:09', 'YYYY-MM-DD HH24:MI:SS')";
constexpr const char *kFirst = "date '2024-03-01'";

// "Datetime Format Element Suffixes": TH ordinal (DDTH = 4TH), SP spelled
// (DDSP = FOUR), SPTH or THSP spelled ordinal (DDSPTH = FOURTEENTH), always
// in English, in the case of the element. J is the Julian day; 2024-03-25 is
// day 2460395 (2000-01-01 is 2451545, 8850 days before).
TEST_F(FormatModelsTest, SuffixesOrdinalAndSpelled) {
    expectCalls("to_char", {
                               {"date '2024-03-14'", "DDTH", nullptr, "14TH"},
                               {"date '2024-03-04'", "DDSP", nullptr, "FOUR"},
                               {"date '2024-03-14'", "DDSPTH", nullptr, "FOURTEENTH"},
                               {"date '2024-03-14'", "DDTHSP", nullptr, "FOURTEENTH"},
                               {kMonday, "DDSPTH", nullptr, "TWENTY-FIFTH"},
                               {kMonday, "Ddspth", nullptr, "Twenty-Fifth"},
                               {kMonday, "ddspth", nullptr, "twenty-fifth"},
                               {kFirst, "DDSPTH", nullptr, "FIRST"},
                               {kMonday, "DDth", nullptr, "25th"},
                               {kFirst, "DDTH", nullptr, "01ST"},
                               {kFirst, "fmDDTH", nullptr, "1ST"},
                               {"date '2024-03-22'", "fmDDth", nullptr, "22nd"},
                               {"date '2024-03-12'", "fmDDth", nullptr, "12th"},
                               {kMonday, "J", nullptr, "2460395"},
                               {kMonday, "JSP", nullptr,
                                "TWO MILLION FOUR HUNDRED SIXTY THOUSAND THREE HUNDRED NINETY-FIVE"},
                               {kMonday, "Jsp", nullptr,
                                "Two Million Four Hundred Sixty Thousand Three Hundred Ninety-Five"},
                               {kMonday, "MMSPTH", nullptr, "THIRD"},
                               {kMonday, "HH24SP", nullptr, "THIRTEEN"},
                               {"date '2024-03-20'", "DDSPTH", nullptr, "TWENTIETH"},
                               {kMonday, "DDDSPTH", nullptr, "EIGHTY-FIFTH"},
                               // Under another date language the words stay English.
                               {kMonday, "DDSPTH", "NLS_DATE_LANGUAGE = 'BRAZILIAN PORTUGUESE'", "TWENTY-FIFTH"},
                           });
}

// "Datetime Format Elements": the year elements, RM, CC/SCC, AD/BC, AM/PM,
// D, DAY, DY, MON, MONTH, SSSSS, the week elements and Q.
TEST_F(FormatModelsTest, DatetimeElementsWrite) {
    expectCalls("to_char", {
                               {kMonday, "YEAR", nullptr, "TWENTY TWENTY-FOUR"},
                               {kMonday, "Year", nullptr, "Twenty Twenty-Four"},
                               {kMonday, "SYEAR", nullptr, " TWENTY TWENTY-FOUR"},
                               {"date '2009-06-01'", "YEAR", nullptr, "TWO THOUSAND NINE"},
                               {"date '1998-06-01'", "year", nullptr, "nineteen ninety-eight"},
                               {kMonday, "SYYYY", nullptr, " 2024"},
                               {kMonday, "Y,YYY", nullptr, "2,024"},
                               {kMonday, "YYY-YY-Y", nullptr, "024-24-4"},
                               {"date '2024-12-30'", "IYYY IYY IY I", nullptr, "2025 025 25 5"},
                               {kMonday, "RM", nullptr, "III "},
                               {kMonday, "rm", nullptr, "iii "},
                               {"date '2024-12-01'", "fmRM", nullptr, "XII"},
                               // CC: 2002 is of the 21st century, 2000 of the 20th.
                               {kMonday, "CC", nullptr, "21"},
                               {"date '2000-06-01'", "CC", nullptr, "20"},
                               {kMonday, "SCC", nullptr, " 21"},
                               {kMonday, "AD BC A.D. B.C.", nullptr, "AD AD A.D. A.D."},
                               {kMonday, "HH:MI AM", nullptr, "01:07 PM"},
                               {kMonday, "HH12 a.m.", nullptr, "01 p.m."},
                               {kMonday, "SSSSS", nullptr, "47229"},
                               {kFirst, "SSSSS", nullptr, "00000"},
                               {kMonday, "D DY DAY", nullptr, "2 MON MONDAY   "},
                               {kMonday, "Day, Mon", nullptr, "Monday   , Mar"},
                               {kMonday, "MONTH.", nullptr, "MARCH    ."},
                               {kMonday, "Q W WW IW DDD", nullptr, "1 4 13 13 085"},
                               {kMonday, "fmMonth", "NLS_DATE_LANGUAGE = 'BRAZILIAN PORTUGUESE'", "Março"},
                               {kMonday, "DY", "NLS_DATE_LANGUAGE = BRAZILIAN PORTUGUESE", "SEG"},
                               {kMonday, "DD \"de\" fmMonth \"de\" YYYY", nullptr, "25 de March de 2024"},
                               // A date language the embedded database lacks is refused by name.
                               {kMonday, "Month", "NLS_DATE_LANGUAGE = FRENCH",
                                "ORA-12702: invalid NLS parameter string used in SQL function: NLS_DATE_LANGUAGE "
                                "\"FRENCH\" is not supported"},
                               {kMonday, "fmDay\"'s Special\"", nullptr, "Monday's Special"},
                               // A DATE has no fractional seconds nor time zone: not recognized.
                               {kMonday, "HH24:MI:SS.FF", nullptr, "ORA-01821: date format not recognized"},
                               {kMonday, "DD ZZ", nullptr, "ORA-01821: date format not recognized"},
                           });
}

// "Format Model Modifiers": FM suppresses the blanks of character elements
// and the leading zeros of number elements from where it stands; a second
// FM turns it off again. TO_CHAR (datetime): 'fmDDTH' of 3 April 2008
// gives "3RD"; "Month" without FM is padded.
TEST_F(FormatModelsTest, FillModeToggles) {
    expectCalls("to_char", {
                               {"date '2008-04-03'", "fmDDTH", nullptr, "3RD"},
                               {"date '2008-04-03'", "fmDDTH\" of \"fmMonth\", \"YYYY", nullptr,
                                "3RD of April    , 2008"},
                               {"to_date('2024-03-05 09:05', 'YYYY-MM-DD HH24:MI')", "FMDD/MM/YYYY FMHH24:MI", nullptr,
                                "5/3/2024 09:05"},
                               {"date '2024-03-05'", "fmDD/fmMM", nullptr, "5/03"},
                           });
}

// "String-to-Date Conversion Rules": punctuation may be omitted when every
// digit is given, any punctuation stands for the model's, leading zeros may
// be left out, MM reads MON and MONTH, MON reads MONTH, MONTH reads MON, YY
// reads YYYY and RR reads RRRR. With FX the text must match exactly.
TEST_F(FormatModelsTest, ToDateLenientUnlessFx) {
    expectDates({
        {"'20240305'", "YYYY-MM-DD", nullptr, "2024-03-05 00:00:00"},
        {"'2024/03/05'", "YYYY-MM-DD", nullptr, "2024-03-05 00:00:00"},
        {"'5-3-2024'", "DD-MM-YYYY", nullptr, "2024-03-05 00:00:00"},
        {"'05-MAR-2024'", "DD-MM-YYYY", nullptr, "2024-03-05 00:00:00"},
        {"'05-march-2024'", "DD-MM-YYYY", nullptr, "2024-03-05 00:00:00"},
        {"'05-March-2024'", "DD-MON-YYYY", nullptr, "2024-03-05 00:00:00"},
        {"'05-Mar-2024'", "DD-MONTH-YYYY", nullptr, "2024-03-05 00:00:00"},
        {"'05/03/2024'", "DD/MM/YY", nullptr, "2024-03-05 00:00:00"},
        {"'05/03/1999'", "DD/MM/RR", nullptr, "1999-03-05 00:00:00"},
        {"'05-III-2024'", "DD-RM-YYYY", nullptr, "2024-03-05 00:00:00"},
        {"'05-xii-2024'", "DD-RM-YYYY", nullptr, "2024-12-05 00:00:00"},
        {"'2,024-03-05'", "Y,YYY-MM-DD", nullptr, "2024-03-05 00:00:00"},
        {"'2024-03-05'", "SYYYY-MM-DD", nullptr, "2024-03-05 00:00:00"},
        {"'05/03/2024 AD'", "DD/MM/YYYY BC", nullptr, "2024-03-05 00:00:00"},
        {"'05/03/2024 a.d.'", "DD/MM/YYYY A.D.", nullptr, "2024-03-05 00:00:00"},
        {"'2460395'", "J", nullptr, "2024-03-25 00:00:00"},
        {"'2024-03-05 47229'", "YYYY-MM-DD SSSSS", nullptr, "2024-03-05 13:07:09"},
        {"'05/03/2024 01:07 PM'", "DD/MM/YYYY HH:MI AM", nullptr, "2024-03-05 13:07:00"},
        // A text that ends where only the time is left: midnight.
        {"'2024-03-05'", "YYYY-MM-DD HH24:MI:SS", nullptr, "2024-03-05 00:00:00"},
        {"'2024-03-05 10'", "YYYY-MM-DD HH24:MI:SS", nullptr, "2024-03-05 10:00:00"},
        {"'05-MAR-2024'", "DD-MON-YYYY", "NLS_DATE_LANGUAGE = AMERICAN", "2024-03-05 00:00:00"},
        {"'05-FEV-2024'", "DD-MON-YYYY", "NLS_DATE_LANGUAGE = 'BRAZILIAN PORTUGUESE'", "2024-02-05 00:00:00"},
        {"'05/03/2024'", "FXDD/MM/YYYY", nullptr, "2024-03-05 00:00:00"},
        {"'5/3/2024'", "FXFMDD/MM/YYYY", nullptr, "2024-03-05 00:00:00"},
        // "Format Model Modifiers", matching character data with and without FX:
        // without FX extra blanks are ignored and punctuation stands for punctuation.
        {"'15/ JAN /1998'", "DD-MON-YYYY", nullptr, "1998-01-15 00:00:00"},
        {"' 15! JAN % /1998'", "DD-MON-YYYY", nullptr, "ORA-"},
        {"'15/JAN/1998'", "FXDD-MON-YYYY", nullptr, "ORA-01861"},
        {"'15-JAN-1998'", "FXDD-MON-YYYY", nullptr, "1998-01-15 00:00:00"},
        {"'1-JAN-1998'", "FXDD-MON-YYYY", nullptr, "ORA-01862"},
        {"'01-JAN-1998'", "FXDD-MON-YYYY", nullptr, "1998-01-01 00:00:00"},
        {"'1-JAN-1998'", "FXFMDD-MON-YYYY", nullptr, "1998-01-01 00:00:00"},
        {"' 05 / 03 / 2024 '", "DD/MM/YYYY", nullptr, "2024-03-05 00:00:00"},
        // FX: digits of the exact length, the very punctuation, no name for MM.
        {"'5/3/2024'", "FXDD/MM/YYYY", nullptr, "ORA-01862"},
        {"'05-03-2024'", "FXDD/MM/YYYY", nullptr, "ORA-01861"},
        {"'05/MAR/2024'", "FXDD/MM/YYYY", nullptr, "ORA-01858"},
    });
}

// Oracle's errors for texts that are no date by the model, and for elements
// TO_DATE does not read (the Datetime Format Elements table marks them).
TEST_F(FormatModelsTest, ToDateErrors) {
    expectDates({
        {"'2024-13-01'", "YYYY-MM-DD", nullptr, "ORA-01843"},
        {"'05-XYZ-2024'", "DD-MON-YYYY", nullptr, "ORA-01843"},
        {"'2024-02-30'", "YYYY-MM-DD", nullptr, "ORA-01839"},
        {"'2024-01-32'", "YYYY-MM-DD", nullptr, "ORA-01847"},
        {"'2024-01-x1'", "YYYY-MM-DD", nullptr, "ORA-01858"},
        {"'2024 03'", "YYYY\"-\"MM", nullptr, "ORA-01861"},
        {"'2024-03-05 10'", "YYYY-MM-DD", nullptr, "ORA-01830"},
        {"'2024-03'", "YYYY-MM-DD", nullptr, "ORA-01840"},
        {"'10'", "DD-MM-RR", nullptr, "ORA-01840"},
        {"'2024-03-05 25'", "YYYY-MM-DD HH24", nullptr, "ORA-01850"},
        {"'2024-03-05 XX'", "YYYY-MM-DD AM", nullptr, "ORA-01855"},
        {"'2024-03-05 XX'", "YYYY-MM-DD AD", nullptr, "ORA-01856"},
        {"'2024-03-05'", "YYYY-MM-DD ZZ", nullptr, "ORA-01821"},
        {"'TWENTY'", "YEAR", nullptr, "ORA-01820"},
        {"'21'", "CC", nullptr, "ORA-01820"},
        {"'24'", "IY", nullptr, "ORA-01820"},
    });
}

// The table of results of number conversions in "Format Models" (9, 0, B,
// the sign, FM, EEEE, S), the Number Format Elements table, and TO_CHAR
// (number)'s examples.
TEST_F(FormatModelsTest, NumberElementsWrite) {
    expectCalls("to_char", {
                               {"0", "99.99", nullptr, "   .00"},
                               {"0.1", "99.99", nullptr, "   .10"},
                               {"-0.2", "99.99", nullptr, "  -.20"},
                               {"0", "90.99", nullptr, "  0.00"},
                               {"-0.2", "90.99", nullptr, " -0.20"},
                               {"0", "9999", nullptr, "    0"},
                               {"1", "9999", nullptr, "    1"},
                               {"1", "B9999", nullptr, "    1"},
                               {"0", "B90.99", nullptr, "      "},
                               {"123.456", "999.999", nullptr, " 123.456"},
                               {"-123.456", "999.999", nullptr, "-123.456"},
                               {"123.456", "FM999.009", nullptr, "123.456"},
                               {"123.45", "FM999.009", nullptr, "123.45"},
                               {"123.0", "FM999.009", nullptr, "123.00"},
                               {"123.456", "9.9EEEE", nullptr, "  1.2E+02"},
                               {"1E+123", "9.9EEEE", nullptr, " 1.0E+123"},
                               {"123.456", "FM9.9EEEE", nullptr, "1.2E+02"},
                               {"0", "9.9EEEE", nullptr, "  0.0E+00"},
                               {"-123.456", "9.9EEEE", nullptr, " -1.2E+02"},
                               {"123.45", "FML999.99", nullptr, "$123.45"},
                               {"1234567890", "9999999999S", nullptr, "1234567890+"},
                               {"-1234567890", "9999999999S", nullptr, "1234567890-"},
                               // Worked from the elements' descriptions.
                               {"1234.5", "$99,999.99", nullptr, "  $1,234.50"},
                               {"-12", "S9999", nullptr, "  -12"},
                               {"-12", "9999MI", nullptr, "  12-"},
                               {"-12", "9999PR", nullptr, "  <12>"},
                               {"12.34", "999V9", nullptr, "  123"},
                               {"-10000", "FML99G999D00MI", nullptr, "$10,000.00-"},
                               // FM drops the zeros of 9 places after the point, not the point.
                               {"10000", "FM99G999D99", nullptr, "10,000."},
                               {"12", "FMC999", nullptr, "USD12"},
                               {"12", "FM999C", nullptr, "12USD"},
                               // More digits than places: '#' one wider than the model.
                               {"12345", "999", nullptr, "####"},
                               {"12345", "99.99", nullptr, "######"},
                           });
}

// RN: Roman numerals of 1 .. 3999, upper or lower case, fifteen places wide
// without FM. X: hexadecimal, rounded to an integer, one leading blank
// unless 0 or FM precede it. TM: text minimum, fixed notation (TM, TM9) up
// to 64 characters, scientific for TME; nothing may follow but one 9 or E.
TEST_F(FormatModelsTest, RomanHexAndTextMinimum) {
    expectCalls("to_char", {
                               {"1998", "RN", nullptr, "      MCMXCVIII"},
                               {"1998", "FMrn", nullptr, "mcmxcviii"},
                               {"3999", "FMRN", nullptr, "MMMCMXCIX"},
                               {"4000", "RN", nullptr, "###############"},
                               {"255", "XX", nullptr, " FF"},
                               {"255", "xx", nullptr, " ff"},
                               {"254.6", "XXXX", nullptr, "   FF"},
                               {"255", "FMXXXX", nullptr, "FF"},
                               {"255", "0XXX", nullptr, "00FF"},
                               {"256", "XX", nullptr, "###"},
                               {"1234.5", "TM", nullptr, "1234.5"},
                               {"-0.25", "TM9", nullptr, "-.25"},
                               {"1234.5", "TME", nullptr, "1.2345E+03"},
                               {"1E+70", "TM", nullptr, "1E+70"},
                               {"1234", "TM9e", nullptr, "ORA-01481"},
                               {"1234", "9TM", nullptr, "ORA-01481"},
                               {"12", "9X", nullptr, "ORA-01481"},
                           });
}

// The characters of D, G, L, C and U come from NLS_NUMERIC_CHARACTERS,
// NLS_CURRENCY, NLS_ISO_CURRENCY and NLS_DUAL_CURRENCY, the session's or
// the NLS argument's. TO_CHAR (number): NLS_CURRENCY 'AusDollars' gives
// "AusDollars10.000,00-".
TEST_F(FormatModelsTest, NlsCharactersOfNumbers) {
    expectCalls("to_char",
                {
                    {"-10000", "FML99G999D00MI", "NLS_NUMERIC_CHARACTERS = ',.' NLS_CURRENCY = 'AusDollars' ",
                     "AusDollars10.000,00-"},
                    {"1234.5", "9G999D99", "NLS_NUMERIC_CHARACTERS = ',.'", " 1.234,50"},
                    {"1234.5", "TM", "NLS_NUMERIC_CHARACTERS = ',.'", "1234,5"},
                    {"12", "FMC99", "NLS_ISO_CURRENCY = BRAZIL", "BRL12"},
                    {"12", "FMU99", "NLS_DUAL_CURRENCY = 'Cr$'", "Cr$12"},
                    {"12", "FML99", "NLS_CURRENCY = 'R$'", "R$12"},
                    // Without FM Oracle pads L, C and U to widths of its own: refused by name.
                    {"12", "L99", nullptr, "ORA-01481: invalid number format model: \"L99\" is not supported"},
                    {"12", "C99", nullptr, "ORA-01481: invalid number format model: \"C99\" is not supported"},
                    {"12", "99", "NLS_ISO_CURRENCY = ATLANTIS", "ORA-12702"},
                });
    // The Brazilian session of NORVA.SET_NLS_PARAMETERS.
    execute("BEGIN NORVA.SET_NLS_PARAMETERS; END;");
    expectCalls("to_char", {
                               {"1234.5", "FML9G999D00", nullptr, "R$1.234,50"},
                               {"1234.5", "TM", nullptr, "1234,5"},
                               {"12", "FMC99", nullptr, "BRL12"},
                               {"1234.5", "9G999D99", "NLS_NUMERIC_CHARACTERS = '.,'", " 1,234.50"},
                               {"date '2024-03-05'", "fmDay, DD \"de\" Month \"de\" YYYY", nullptr,
                                "Terça-Feira, 5 de Março de 2024"},
                           });
}

// Malformed models: "A comma element cannot begin a number format model",
// nor stand right of the decimal character; one decimal character only.
TEST_F(FormatModelsTest, MalformedNumberModels) {
    expectCalls("to_char", {
                               {"1", "99.99.99", nullptr, "ORA-01481"},
                               {"1", ",999", nullptr, "ORA-01481"},
                               {"1", "9.9,9", nullptr, "ORA-01481"},
                               {"1", "99D99.9", nullptr, "ORA-01481"},
                               {"1", "9MI9", nullptr, "ORA-01481"},
                           });
}

// TO_NUMBER: "-$12,345.67" by '$99,999.99' and "-AusDollars100" by
// 'L9G999D99' with NLS_CURRENCY 'AusDollars' (the page's examples); the
// other elements read what TO_CHAR writes by them; a text with more digits
// than the model's places is no number.
TEST_F(FormatModelsTest, ToNumberByModel) {
    expectCalls("to_number", {
                                 {"'-$12,345.67'", "$99,999.99", nullptr, "-12345.67"},
                                 {"'-AusDollars100'", "L9G999D99",
                                  " NLS_NUMERIC_CHARACTERS = ',.' NLS_CURRENCY = 'AusDollars' ", "-100"},
                                 {"'1,234.50'", "9,999.99", nullptr, "1234.5"},
                                 {"'1.234,50'", "9G999D99", "NLS_NUMERIC_CHARACTERS = ',.'", "1234.5"},
                                 {"'FF'", "XX", nullptr, "255"},
                                 {"'ff'", "xx", nullptr, "255"},
                                 {"'<12>'", "99PR", nullptr, "-12"},
                                 {"'12-'", "99MI", nullptr, "-12"},
                                 {"'+12'", "S99", nullptr, "12"},
                                 {"'1.5E+03'", "9.9EEEE", nullptr, "1500"},
                                 {"'1234'", "99V99", nullptr, "12.34"},
                                 {"'USD12'", "C99", nullptr, "12"},
                                 {"'12345'", "999", nullptr, "ORA-01722"},
                                 {"'1.234'", "9.99", nullptr, "ORA-01722"},
                                 {"'FFF'", "XX", nullptr, "ORA-01722"},
                                 {"'12'", "99.99.99", nullptr, "ORA-01481"},
                                 {"'XII'", "RN", nullptr, "ORA-01481: invalid number format model: \"RN\" is not supported"},
                             });
}

}  // namespace
