#include "tsv_output.h"

#include <cerrno>
#include <cmath>
#include <sstream>
#include <string>

#include "data/system_error_text.h"
#include "platform/db/date_time.h"
#include "platform/db/query.h"

namespace conferencia::cli {
namespace {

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
    switch (cell.kind) {
        case db::Cell::Null: break;
        case db::Cell::Integer: out << cell.i; break;
        case db::Cell::Float: out << db::formatNumber(cell.d); break;
        case db::Cell::Text: writeEscaped(row.text(cell), out); break;
        case db::Cell::DateTime:
            // A value without time of day is a date.
            out << (cell.d == std::floor(cell.d) ? db::formatIsoDate(cell.d) : db::formatIso(cell.d));
            break;
    }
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
