#include "cli/csv_output.h"

#include "cli/cell_text.h"

namespace conferencia::cli {
namespace {

void writeQuoted(std::string_view text, std::string &out) {
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

void CsvWriter::columns(const std::vector<db::ColumnInfo> &columns) {
    header_.clear();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c) header_ += regional_ ? ';' : ',';
        writeQuoted(columns[c].name, header_);
    }
    header_ += "\r\n";
}

void CsvWriter::flushHeader() {
    out_ << header_;
    header_.clear();
}

void CsvWriter::finish() { flushHeader(); }

void CsvWriter::row(const db::ForwardRow &row) {
    flushHeader();
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
        if (c) line += regional_ ? ';' : ',';
        const db::Cell &cell = row.cell(c);
        if (cell.kind == db::Cell::Text) writeQuoted(row.text(cell), line);
        else line += nonTextCellText(cell, regional_ ? ',' : '.');
    }
    line += "\r\n";
    out_ << line;
    checkWritten(out_);
}

}  // namespace conferencia::cli
