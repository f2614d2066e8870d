#include "tsv_output.h"

#include <sstream>
#include <string>

#include "cli/cell_text.h"

namespace conferencia::cli {
namespace {

// Keeps a cell on one line and in one column. The backslash is doubled so that a real tab and the
// two characters \t in the data remain distinguishable.
void writeEscaped(std::string_view text, std::ostream &out) {
    for (const char c : text) {
        switch (c) {
            case '\t': out << "\\t"; break;
            case '\n': out << "\\n"; break;
            case '\r': out << "\\r"; break;
            case '\\': out << "\\\\"; break;
            default: out << c;
        }
    }
}

void writeCell(const db::ForwardRow &row, const db::Cell &cell, std::ostream &out) {
    if (cell.kind == db::Cell::Text) writeEscaped(row.text(cell), out);
    else out << nonTextCellText(cell);
}

}  // namespace

void TsvWriter::columns(const std::vector<db::ColumnInfo> &columns) {
    std::ostringstream header;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c) header << '\t';
        writeEscaped(columns[c].name, header);
    }
    header << '\n';
    header_ = header.str();
}

void TsvWriter::flushHeader() {
    out_ << header_;
    header_.clear();
    checkOutput();
}

void TsvWriter::checkOutput() { checkWritten(out_); }

void TsvWriter::finish() { flushHeader(); }

void TsvWriter::row(const db::ForwardRow &row) {
    flushHeader();
    for (size_t c = 0; c < row.size(); ++c) {
        if (c) out_ << '\t';
        writeCell(row, row.cell(c), out_);
    }
    out_ << '\n';
    checkOutput();
}

}  // namespace conferencia::cli
