#pragma once
// A hand-built XLS workbook (BIFF8 in a compound file) using the record
// kinds accounting systems write and our own writer does not: RK, MULRK,
// LABEL, FORMULA with a STRING result, BOOLERR, and a shared string table
// split by CONTINUE in the middle of a string, whose second part changes
// from one-byte to two-byte characters.

#include <string>

namespace testing {

/// With `wideLabel`, a sixth row holds it in column A as a LABEL of
/// two-byte characters (UTF-16 code units, unpaired surrogates allowed).
std::string handBuiltXls(const std::u16string &wideLabel = {});

}  // namespace testing
