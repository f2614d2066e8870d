#pragma once
// A hand-built XLS workbook (BIFF8 in a compound file) using the record
// kinds accounting systems write and our own writer does not: RK, MULRK,
// LABEL, FORMULA with a STRING result, BOOLERR, and a shared string table
// split by CONTINUE in the middle of a string, whose second part changes
// from one-byte to two-byte characters.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing {

/// With `wideLabel`, a sixth row holds it in column A as a LABEL of
/// two-byte characters (UTF-16 code units, unpaired surrogates allowed).
std::string handBuiltXls(const std::u16string &wideLabel = {});

/// Builders of other workbooks: a record, cells of a sheet, a BOF of
/// `kind` (5 globals, 0x10 worksheet, 0x20 chart).
std::string biffRecord(uint16_t type, const std::string &data);
std::string biffNumber(uint16_t row, uint16_t column, double value);
std::string biffLabel(uint16_t row, uint16_t column, const std::string &latin1);
std::string biffBof(uint16_t kind, uint16_t version = 0x0600);

/// A workbook stream: globals (BOF, `globalsRecords`, one BOUNDSHEET, EOF)
/// and one worksheet (BOF, `sheetRecords`, EOF).
std::string biffWorkbook(const std::string &globalsRecords, const std::string &sheetRecords,
                         uint16_t version = 0x0600);

/// A version 3 compound file holding these streams in its root storage.
std::string compoundFile(const std::vector<std::pair<std::string, std::string>> &streams);

}  // namespace testing
