#pragma once
// A result as tab-separated text: a header line with the column names, then
// one line per row; numbers with "." and no grouping, dates as yyyy-mm-dd,
// date-times as yyyy-mm-dd hh:mm:ss, null as empty. Tabs, line breaks and
// backslashes inside texts are written as \t, \n, \r and \\.

#include <ostream>
#include <string>

#include "cli/result_writer.h"

namespace conferencia::cli {

/// Writes each row as it is read, so that a result of any size needs the
/// memory of one row. The header waits for the first row (or finish()), so
/// a statement that fails on its first row prints nothing on the output.
/// A row the output refuses ends the work with OutputError at once.
class TsvWriter : public ResultWriter {
public:
    explicit TsvWriter(std::ostream &out) : out_(out) {}
    void columns(const std::vector<db::ColumnInfo> &columns) override;
    void row(const db::ForwardRow &row) override;
    /// Writes the header of a result without rows.
    void finish() override;
    /// OutputError when a write to the output failed.
    void checkOutput();

private:
    void flushHeader();

    std::ostream &out_;
    std::string header_;
};

}  // namespace conferencia::cli
