#pragma once
// A hand-built XLS workbook (BIFF8 in a compound file) using the record
// kinds accounting systems write and our own writer does not: RK, MULRK,
// LABEL, FORMULA with a STRING result, BOOLERR, and a shared string table
// split by CONTINUE in the middle of a string, whose second part changes
// from one-byte to two-byte characters.

#include <string>

namespace testing {

std::string handBuiltXls();

}  // namespace testing
