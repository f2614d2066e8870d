#include "cli/table_output.h"

#include <algorithm>

#include "cli/cell_text.h"
#include "platform/text/utf8.h"

namespace conferencia::cli {
namespace {

std::string shown(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

void pad(std::string &line, std::size_t count) { line.append(count, ' '); }

}  // namespace

void TableWriter::columns(const std::vector<db::ColumnInfo> &columns) {
    names_.clear();
    for (const auto &c : columns) names_.push_back(shown(c.name));
    rightAligned_.assign(columns.size(), false);
    rows_.clear();
}

void TableWriter::row(const db::ForwardRow &row) {
    std::vector<std::string> cells;
    for (size_t c = 0; c < row.size(); ++c) {
        const db::Cell &cell = row.cell(c);
        if (cell.kind == db::Cell::Text) {
            cells.push_back(shown(row.text(cell)));
        } else {
            cells.push_back(nonTextCellText(cell, regional_ ? ',' : '.'));
            if (cell.kind == db::Cell::Integer || cell.kind == db::Cell::Float) rightAligned_[c] = true;
        }
    }
    rows_.push_back(std::move(cells));
}

void TableWriter::finish() {
    std::vector<std::size_t> widths;
    for (const auto &name : names_) widths.push_back(text::codePointCount(name));
    for (const auto &r : rows_)
        for (size_t c = 0; c < r.size() && c < widths.size(); ++c) widths[c] = std::max(widths[c], text::codePointCount(r[c]));
    const auto line = [&](const std::vector<std::string> &cells, bool header) {
        std::string text;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c) text += " | ";
            const std::size_t gap = widths[c] - text::codePointCount(cells[c]);
            const bool right = rightAligned_[c] && !header;
            if (right) pad(text, gap);
            text += cells[c];
            if (!right) pad(text, gap);
        }
        text.erase(text.find_last_not_of(' ') + 1);
        out_ << text << '\n';
    };
    line(names_, true);
    std::string rule;
    for (size_t c = 0; c < widths.size(); ++c) {
        if (c) rule += "-+-";
        rule.append(widths[c], '-');
    }
    out_ << rule << '\n';
    for (const auto &r : rows_) line(r, false);
    out_ << '(' << rows_.size() << (rows_.size() == 1 ? " linha)\n" : " linhas)\n");
    checkWritten(out_);
    rows_.clear();
}

}  // namespace conferencia::cli
