#pragma once
// A result as a table for the terminal: columns aligned (numbers to the
// right), a line under the header, "(N linhas)" after the rows. The rows
// are kept until the widths are known, so a result takes its own memory.
// Tabs and line breaks in texts are shown as \t, \n and \r.

#include <ostream>
#include <string>
#include <vector>

#include "cli/result_writer.h"

namespace conferencia::cli {

class TableWriter : public ResultWriter {
public:
    TableWriter(std::ostream &out, bool regional) : out_(out), regional_(regional) {}
    void columns(const std::vector<db::ColumnInfo> &columns) override;
    void row(const db::ForwardRow &row) override;
    void finish() override;

private:
    std::ostream &out_;
    bool regional_;
    std::vector<std::string> names_;
    std::vector<bool> rightAligned_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace conferencia::cli
