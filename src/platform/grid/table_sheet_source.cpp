#include "platform/grid/table_sheet_source.h"

namespace conferencia::grid {
namespace {

class TableSheetSource : public spreadsheet::SheetSource {
public:
    TableSheetSource(const ResultTable &table, std::string name, const std::vector<int> &widths, std::vector<size_t> order)
        : table_(table), name_(std::move(name)), order_(std::move(order)) {
        if (order_.empty())
            for (size_t c = 0; c < table.columnCount(); ++c) order_.push_back(c);
        std::erase_if(order_, [&](size_t c) { return c >= table.columnCount(); });
        for (size_t c : order_) {
            const ColumnSpec &spec = table.columns()[c];
            int width = c < widths.size() ? widths[c] : spec.width;
            columns_.push_back({spec.caption, sheetKind(table.kind(c)), width > 0 ? width : kDefaultColumnWidth});
        }
    }

    std::string sheetName() const override { return name_; }
    const std::vector<spreadsheet::Column> &columns() const override { return columns_; }
    std::size_t rowCount() const override { return table_.rowCount(); }

    spreadsheet::CellValue cell(std::size_t row, std::size_t column) const override {
        const db::Cell &c = table_.cell(row, order_[column]);
        switch (c.kind) {
        case db::Cell::Null: return spreadsheet::CellValue::null();
        case db::Cell::Integer: return spreadsheet::CellValue::ofNumber(static_cast<double>(c.i));
        case db::Cell::Float: return spreadsheet::CellValue::ofNumber(c.d);
        case db::Cell::DateTime: return spreadsheet::CellValue::ofDateTime(c.d);
        case db::Cell::Text: return spreadsheet::CellValue::ofText(table_.textOf(c));
        }
        return spreadsheet::CellValue::null();
    }

    std::vector<spreadsheet::FooterCell> footer() const override {
        if (!table_.hasFooter()) return {};
        std::vector<spreadsheet::FooterCell> out(order_.size());
        for (size_t i = 0; i < out.size(); ++i) {
            const size_t c = order_[i];
            if (!table_.hasFooter(c)) continue;
            if (table_.footerIsCount(c))
                out[i] = spreadsheet::FooterCell::sum(table_.footerValue(c), spreadsheet::ColumnKind::Integer);
            else
                out[i] = spreadsheet::FooterCell::sum(table_.footerValue(c), spreadsheet::ColumnKind::Money);
        }
        return out;
    }

private:
    const ResultTable &table_;
    std::string name_;
    std::vector<size_t> order_;  // the table's columns shown, in the order shown
    std::vector<spreadsheet::Column> columns_;
};

// Keeps its own table over the query for the batch export.
class QuerySheetSource : public spreadsheet::SheetSource {
public:
    QuerySheetSource(db::Query &query, std::vector<ColumnSpec> columns, std::string name) {
        table_.setColumns(std::move(columns));
        table_.setQuery(&query);
        inner_ = makeSheetSource(table_, std::move(name));
    }
    std::string sheetName() const override { return inner_->sheetName(); }
    const std::vector<spreadsheet::Column> &columns() const override { return inner_->columns(); }
    std::size_t rowCount() const override { return inner_->rowCount(); }
    spreadsheet::CellValue cell(std::size_t row, std::size_t column) const override { return inner_->cell(row, column); }
    std::vector<spreadsheet::FooterCell> footer() const override { return inner_->footer(); }

private:
    ResultTable table_;
    std::unique_ptr<spreadsheet::SheetSource> inner_;
};

}  // namespace

spreadsheet::ColumnKind sheetKind(ValueKind kind) {
    switch (kind) {
    case ValueKind::Text: return spreadsheet::ColumnKind::Text;
    case ValueKind::Integer: return spreadsheet::ColumnKind::Integer;
    case ValueKind::Number: return spreadsheet::ColumnKind::Number;
    case ValueKind::Money: return spreadsheet::ColumnKind::Money;
    case ValueKind::Date: return spreadsheet::ColumnKind::Date;
    case ValueKind::DateTime: return spreadsheet::ColumnKind::DateTime;
    }
    return spreadsheet::ColumnKind::Text;
}

std::unique_ptr<spreadsheet::SheetSource> makeSheetSource(const ResultTable &table, std::string sheetName,
                                                          std::vector<int> widths, std::vector<size_t> columns) {
    return std::make_unique<TableSheetSource>(table, std::move(sheetName), widths, std::move(columns));
}

std::unique_ptr<spreadsheet::SheetSource> makeQuerySheetSource(db::Query &query, std::vector<ColumnSpec> columns,
                                                               std::string sheetName) {
    return std::make_unique<QuerySheetSource>(query, std::move(columns), std::move(sheetName));
}

}  // namespace conferencia::grid
