#pragma once
// A result as CSV (RFC 4180): a header line with the column names, then one
// line per row, lines ended by CRLF. Texts are always between double quotes
// (a quote inside doubled), numbers, dates and nulls never, so a
// spreadsheet told to take quoted fields as text keeps "007" and reads 12,5
// as a number; an empty text is "" and a null is nothing.
//
// The plain form separates fields with "," and writes "." as the decimal
// mark; the regional (Brazilian) form uses ";" and ",", as a spreadsheet
// with Brazilian settings expects.

#include <ostream>
#include <string>

#include "cli/result_writer.h"

namespace conferencia::cli {

class CsvWriter : public ResultWriter {
public:
    CsvWriter(std::ostream &out, bool regional) : out_(out), regional_(regional) {}
    void columns(const std::vector<db::ColumnInfo> &columns) override;
    void row(const db::ForwardRow &row) override;
    void finish() override;

private:
    void flushHeader();

    std::ostream &out_;
    bool regional_;
    std::string header_;
};

/// The mark that makes a spreadsheet on Windows take the file for UTF-8,
/// written before the regional form's first result.
inline constexpr const char *kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace conferencia::cli
