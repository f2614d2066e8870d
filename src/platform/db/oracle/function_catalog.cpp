#include "platform/db/oracle/function_catalog.h"

namespace conferencia::oracle {
namespace {

#define ORACLE_RESULT_Number ValueType::Number, false
#define ORACLE_RESULT_Text ValueType::Text, false
#define ORACLE_RESULT_Date ValueType::Date, false
#define ORACLE_RESULT_Unknown ValueType::Unknown, false
#define ORACLE_RESULT_First ValueType::Unknown, true
#define ORACLE_FUNCTION(oracle, sql, minArgs, maxArgs, arguments, result, emptyIsNull, home, implementation) \
    {oracle, sql, minArgs, maxArgs, arguments, ORACLE_RESULT_##result, emptyIsNull, std::string_view(#home) == "translated"},

constexpr OracleFunction kFunctions[] = {
#include "platform/db/oracle/oracle_function_rows.h"
};

#undef ORACLE_FUNCTION
#undef ORACLE_RESULT_Number
#undef ORACLE_RESULT_Text
#undef ORACLE_RESULT_Date
#undef ORACLE_RESULT_Unknown
#undef ORACLE_RESULT_First

}  // namespace

const OracleFunction *oracleFunction(std::string_view upperName) {
    for (const OracleFunction &f : kFunctions)
        if (f.oracle == upperName) return &f;
    return nullptr;
}

}  // namespace conferencia::oracle
