#pragma once
// Sheet sources for the tests: a literal table, and a generated one for
// sizes too large to spell out.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/spreadsheet/sheet_source.h"

namespace conferencia::spreadsheet::testing {

/// A cell that owns its text.
struct TestCell {
    CellValue::Type type = CellValue::Type::Null;
    double number = 0;
    std::string text;
};

inline TestCell null() { return {}; }
inline TestCell num(double value) { return {CellValue::Type::Number, value, {}}; }
inline TestCell text(std::string value) { return {CellValue::Type::Text, 0, std::move(value)}; }
inline TestCell when(double dayCount) { return {CellValue::Type::DateTime, dayCount, {}}; }

class TableSource : public SheetSource {
public:
    TableSource(std::string name, std::vector<Column> columns, std::vector<std::vector<TestCell>> rows,
                std::vector<FooterCell> footer = {})
        : name_(std::move(name)), columns_(std::move(columns)), rows_(std::move(rows)), footer_(std::move(footer)) {}

    std::string sheetName() const override { return name_; }
    const std::vector<Column> &columns() const override { return columns_; }
    std::size_t rowCount() const override { return rows_.size(); }
    CellValue cell(std::size_t row, std::size_t column) const override {
        const TestCell &cell = rows_.at(row).at(column);
        return {cell.type, cell.number, cell.text};
    }
    std::vector<FooterCell> footer() const override { return footer_; }

private:
    std::string name_;
    std::vector<Column> columns_;
    std::vector<std::vector<TestCell>> rows_;
    std::vector<FooterCell> footer_;
};

/// Rows made by a function; throws std::runtime_error("source failed") when
/// asked for row `failAtRow`.
class GeneratedSource : public SheetSource {
public:
    using Generator = std::function<TestCell(std::size_t row, std::size_t column)>;

    GeneratedSource(std::string name, std::vector<Column> columns, std::size_t rows, Generator generator,
                    std::vector<FooterCell> footer = {})
        : name_(std::move(name)),
          columns_(std::move(columns)),
          rows_(rows),
          generator_(std::move(generator)),
          footer_(std::move(footer)) {}

    void failAt(std::size_t row) { failAtRow_ = row; }

    std::string sheetName() const override { return name_; }
    const std::vector<Column> &columns() const override { return columns_; }
    std::size_t rowCount() const override { return rows_; }
    CellValue cell(std::size_t row, std::size_t column) const override {
        if (row == failAtRow_) throw std::runtime_error("source failed");
        current_ = generator_(row, column);
        return {current_.type, current_.number, current_.text};
    }
    std::vector<FooterCell> footer() const override { return footer_; }

private:
    std::string name_;
    std::vector<Column> columns_;
    std::size_t rows_;
    Generator generator_;
    std::vector<FooterCell> footer_;
    std::size_t failAtRow_ = static_cast<std::size_t>(-1);
    mutable TestCell current_;
};

}  // namespace conferencia::spreadsheet::testing
