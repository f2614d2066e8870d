#pragma once
// The value of one "sql --param": NOME=VALOR takes its type from the text,
// NOME:tipo=VALOR forces one.
//
//   aaaa-mm-dd            a date; aaaa-mm-dd hh:mm:ss a date-time
//   123, -4.5, 1e3        a number (decimal digits only: no nan, inf, hexadecimal)
//   anything else         a text
//
// A value that looks like a date but is not a valid aaaa-mm-dd one
// (2026-02-30, 31/12/2026) is an error, never a text compared with a date.
// Forced types: texto (e.g. codes with leading zeros: nome:texto=007),
// data and numero (número).
//
// The argument is UTF-8, checked, or Windows-1252 converted to UTF-8 when
// `encoding` says so: no malformed text is ever bound.

#include <string>
#include <vector>

#include "cli/input_encoding.h"
#include "platform/db/value.h"

namespace conferencia::cli {

struct ParamArgument {
    std::string name;
    db::ParamValue value;
};

/// Throws UsageError naming the argument and what is wrong.
ParamArgument parseParamArgument(const std::string &argument, InputEncoding encoding = InputEncoding::Utf8);

/// Every --param in order; a name given twice (in any letter case) is a
/// UsageError.
std::vector<ParamArgument> parseParamArguments(const std::vector<std::string> &arguments,
                                               InputEncoding encoding = InputEncoding::Utf8);

}  // namespace conferencia::cli
