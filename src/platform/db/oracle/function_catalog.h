#pragma once
// What the translation knows of each Oracle function, from the one list of
// oracle_function_rows.h.

#include <string_view>

#include "platform/db/oracle/server_catalog.h"

namespace conferencia::oracle {

struct OracleFunction {
    std::string_view oracle;     // as Oracle names it, in capitals
    std::string_view sql;        // the SQLite function called; "" where the translation writes the call
    int minArgs;
    int maxArgs;
    std::string_view arguments;  // 'T', 'N' or '*' by place, the last for the rest
    ValueType result;            // Unknown with firstArgumentTyped: the first known argument's type
    bool firstArgumentTyped;
    bool emptyIsNull;            // SQLite's own text function: '' becomes NULL
    bool translated;             // written by the translation's own code (typed functions, DECODE ...)

    /// What argument k is: 'T' text, 'N' number, '*' any.
    char argumentKind(std::size_t k) const { return k < arguments.size() ? arguments[k] : arguments.back(); }
};

/// The row of an Oracle function by its name in capitals; nullptr for none.
const OracleFunction *oracleFunction(std::string_view upperName);

}  // namespace conferencia::oracle
