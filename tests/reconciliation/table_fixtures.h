#pragma once
// Small trial balance files written by the tests: workbooks by openpyxl and
// by the product's own writers, so the readers meet more than one producer.

#include <filesystem>
#include <string>
#include <vector>

namespace testing {

/// A fresh folder for the test program's files, removed at exit.
std::filesystem::path fixtureFolder(const std::string &name);

enum class WorkbookProducer { Openpyxl, OwnXlsx, OwnXls };

/// Writes the same four-row table (header, two accounts, a blank row, a
/// third account with a D/C mark in the text) as `producer` writes it.
/// False when the producer is unavailable (no python3 with openpyxl).
bool writeWorkbookFixture(const std::filesystem::path &file, WorkbookProducer producer);

/// Writes `rows` (texts; a text that reads as a number with "." is written as
/// a number cell) as an XLSX sheet by openpyxl; false when unavailable.
bool writeOpenpyxlTable(const std::filesystem::path &file, const std::vector<std::vector<std::string>> &rows);

void writeTextFile(const std::filesystem::path &file, const std::string &bytes);

}  // namespace testing
