// Oracle's functions, one row each: the one list the translation reads
// (function_catalog.cpp) and the registrations of the implementations read
// (text_functions.cpp, oracle_functions.cpp). Adding a function is a row
// here and its implementation. No include guard: each reader defines
// ORACLE_FUNCTION(oracle, sql, minArgs, maxArgs, arguments, result,
// emptyIsNull, home, implementation) and includes this list.
//
// - sql: the SQLite function the translation calls ("" where the
//   translation writes the call itself).
// - arguments, by place ('T' text: a date is written in the session's date
//   format; 'N' number: a date is ORA-00932; '*' any), the last letter for
//   the rest.
// - result: Number, Text, Date, First (the type of the first argument whose
//   type is known) or Unknown.
// - emptyIsNull: SQLite's own text function, its '' made NULL.
// - home: sqlite (SQLite's own), translated (written by the translation or
//   registered with the date and NLS functions), core (oracle_functions.cpp)
//   or text (text_functions.cpp): where the implementation is registered.
// - aggregate: an aggregate (and window) function of listagg_function.cpp,
//   the implementation its AggregateFunction; the translation writes the call.

ORACLE_FUNCTION("NVL", "COALESCE", 2, 2, "*", First, false, sqlite, nullptr)
ORACLE_FUNCTION("COALESCE", "COALESCE", 2, 99, "*", First, false, sqlite, nullptr)
ORACLE_FUNCTION("NULLIF", "NULLIF", 2, 2, "*", First, false, sqlite, nullptr)
ORACLE_FUNCTION("NVL2", "", 3, 3, "*", Unknown, false, translated, nullptr)
ORACLE_FUNCTION("DECODE", "", 3, 255, "*", Unknown, false, translated, nullptr)
ORACLE_FUNCTION("GREATEST", "MAX", 1, 99, "*", First, false, translated, nullptr)
ORACLE_FUNCTION("LEAST", "MIN", 1, 99, "*", First, false, translated, nullptr)
ORACLE_FUNCTION("ROUND", "ORA_ROUND", 1, 2, "*", First, false, core, oraRound)
ORACLE_FUNCTION("TRUNC", "ORA_TRUNC", 1, 2, "*", First, false, core, oraTrunc)
ORACLE_FUNCTION("TO_CHAR", "ORA_TO_CHAR", 1, 3, "*", Text, false, translated, nullptr)
ORACLE_FUNCTION("TO_DATE", "ORA_TO_DATE", 1, 3, "*", Date, false, translated, nullptr)
ORACLE_FUNCTION("TO_NUMBER", "ORA_TO_NUMBER", 1, 3, "*", Number, false, translated, nullptr)
ORACLE_FUNCTION("ADD_MONTHS", "ORA_ADD_MONTHS", 2, 2, "*", Date, false, translated, nullptr)
ORACLE_FUNCTION("LAST_DAY", "ORA_LAST_DAY", 1, 1, "*", Date, false, translated, nullptr)
ORACLE_FUNCTION("NEXT_DAY", "ORA_NEXT_DAY", 2, 2, "*", Date, false, translated, nullptr)
ORACLE_FUNCTION("MONTHS_BETWEEN", "ORA_MONTHS_BETWEEN", 2, 2, "*", Number, false, translated, nullptr)
ORACLE_FUNCTION("EXTRACT", "ORA_EXTRACT", 1, 1, "*", Number, false, translated, nullptr)
ORACLE_FUNCTION("COUNT", "", 1, 1, "*", Number, false, translated, nullptr)
ORACLE_FUNCTION("SUM", "", 1, 1, "*", Number, false, translated, nullptr)
ORACLE_FUNCTION("AVG", "", 1, 1, "*", Number, false, translated, nullptr)
ORACLE_FUNCTION("MAX", "", 1, 1, "*", First, false, translated, nullptr)
ORACLE_FUNCTION("MIN", "", 1, 1, "*", First, false, translated, nullptr)
ORACLE_FUNCTION("SUBSTR", "ORA_SUBSTR", 2, 3, "TN", Text, false, core, oraSubstr)
ORACLE_FUNCTION("MOD", "ORA_MOD", 2, 2, "N", Number, false, core, oraMod)
ORACLE_FUNCTION("SIGN", "ORA_SIGN", 1, 1, "N", Number, false, core, oraSign)
ORACLE_FUNCTION("ABS", "ABS", 1, 1, "N", Number, false, sqlite, nullptr)
ORACLE_FUNCTION("TRIM", "TRIM", 1, 1, "T", Text, true, sqlite, nullptr)
ORACLE_FUNCTION("LTRIM", "LTRIM", 1, 2, "T", Text, true, sqlite, nullptr)
ORACLE_FUNCTION("RTRIM", "RTRIM", 1, 2, "T", Text, true, sqlite, nullptr)
ORACLE_FUNCTION("UPPER", "ORA_UPPER", 1, 1, "T", Text, false, text, caseFunction<toUpperChar>)
ORACLE_FUNCTION("LOWER", "ORA_LOWER", 1, 1, "T", Text, false, text, caseFunction<toLowerChar>)
ORACLE_FUNCTION("INITCAP", "ORA_INITCAP", 1, 1, "T", Text, false, text, oraInitcap)
ORACLE_FUNCTION("LENGTH", "ORA_LENGTH", 1, 1, "T", Number, false, text, oraLength)
ORACLE_FUNCTION("INSTR", "ORA_INSTR", 2, 4, "TTN", Number, false, text, oraInstr)
ORACLE_FUNCTION("LPAD", "ORA_LPAD", 2, 3, "TNT", Text, false, text, oraLpad)
ORACLE_FUNCTION("RPAD", "ORA_RPAD", 2, 3, "TNT", Text, false, text, oraRpad)
ORACLE_FUNCTION("REPLACE", "ORA_REPLACE", 2, 3, "T", Text, false, text, oraReplace)
ORACLE_FUNCTION("TRANSLATE", "ORA_TRANSLATE", 3, 3, "T", Text, false, text, oraTranslate)
ORACLE_FUNCTION("CHR", "ORA_CHR", 1, 1, "N", Text, false, text, oraChr)
ORACLE_FUNCTION("ASCII", "ORA_ASCII", 1, 1, "T", Number, false, text, oraAscii)
ORACLE_FUNCTION("REMAINDER", "ORA_REMAINDER", 2, 2, "N", Number, false, text, oraRemainder)
ORACLE_FUNCTION("CEIL", "ORA_CEIL", 1, 1, "N", Number, false, text, roundingFunction<ceilOf>)
ORACLE_FUNCTION("FLOOR", "ORA_FLOOR", 1, 1, "N", Number, false, text, roundingFunction<floorOf>)
ORACLE_FUNCTION("POWER", "ORA_POWER", 2, 2, "N", Number, false, text, oraPower)
ORACLE_FUNCTION("SQRT", "ORA_SQRT", 1, 1, "N", Number, false, text, oraSqrt)
ORACLE_FUNCTION("LN", "ORA_LN", 1, 1, "N", Number, false, text, oraLn)
// Regular expressions (regexp_functions.h); REGEXP_LIKE is a condition.
ORACLE_FUNCTION("REGEXP_LIKE", "ORA_REGEXP_LIKE", 2, 3, "TTT", Number, false, text, oraRegexpLike)
ORACLE_FUNCTION("REGEXP_SUBSTR", "ORA_REGEXP_SUBSTR", 2, 6, "TTNNTN", Text, false, text, oraRegexpSubstr)
ORACLE_FUNCTION("REGEXP_INSTR", "ORA_REGEXP_INSTR", 2, 7, "TTNNNTN", Number, false, text, oraRegexpInstr)
ORACLE_FUNCTION("REGEXP_REPLACE", "ORA_REGEXP_REPLACE", 2, 6, "TTTNNT", Text, false, text, oraRegexpReplace)
ORACLE_FUNCTION("REGEXP_COUNT", "ORA_REGEXP_COUNT", 2, 4, "TTNT", Number, false, text, oraRegexpCount)
// Analytic functions; the translation of the call adds their OVER clause.
ORACLE_FUNCTION("ROW_NUMBER", "ROW_NUMBER", 0, 0, "*", Number, false, sqlite, nullptr)
ORACLE_FUNCTION("RANK", "RANK", 0, 0, "*", Number, false, sqlite, nullptr)
ORACLE_FUNCTION("DENSE_RANK", "DENSE_RANK", 0, 0, "*", Number, false, sqlite, nullptr)
ORACLE_FUNCTION("PERCENT_RANK", "PERCENT_RANK", 0, 0, "*", Unknown, false, sqlite, nullptr)
ORACLE_FUNCTION("CUME_DIST", "CUME_DIST", 0, 0, "*", Unknown, false, sqlite, nullptr)
ORACLE_FUNCTION("NTILE", "NTILE", 1, 1, "*", Unknown, false, sqlite, nullptr)
ORACLE_FUNCTION("LAG", "LAG", 1, 3, "*", Unknown, false, sqlite, nullptr)
ORACLE_FUNCTION("LEAD", "LEAD", 1, 3, "*", Unknown, false, sqlite, nullptr)
ORACLE_FUNCTION("FIRST_VALUE", "FIRST_VALUE", 1, 1, "*", Unknown, false, sqlite, nullptr)
ORACLE_FUNCTION("LAST_VALUE", "LAST_VALUE", 1, 1, "*", Unknown, false, sqlite, nullptr)
// The grouping functions of GROUP BY ROLLUP / CUBE / GROUPING SETS (grouping_sets.cpp).
ORACLE_FUNCTION("GROUPING", "", 1, 1, "*", Number, false, translated, nullptr)
ORACLE_FUNCTION("GROUPING_ID", "", 1, 255, "*", Number, false, translated, nullptr)
ORACLE_FUNCTION("GROUP_ID", "", 0, 0, "*", Number, false, translated, nullptr)
// LISTAGG(...) WITHIN GROUP (ORDER BY ...) (listagg.cpp).
ORACLE_FUNCTION("LISTAGG", "ORA_LISTAGG", 1, 2, "T", Text, false, aggregate, kListagg)
