#pragma once
// What a user made of a result grid's columns: their order, widths, which
// are hidden, and the sort keys, kept by field name so that a layout saved
// in one session fits the same grid in the next, and as one line of text
// for the settings file.

#include <QString>

#include <optional>
#include <vector>

namespace conferencia::grid {

class ResultGrid;

struct GridLayout {
    struct Column {
        QString field;  // as the grid's column names it
        int width = 0;
        bool hidden = false;
        bool operator==(const Column &) const = default;
    };
    struct Sort {
        QString field;
        bool ascending = true;
        bool operator==(const Sort &) const = default;
    };
    std::vector<Column> columns;  // in the order shown
    std::vector<Sort> sort;
    bool operator==(const GridLayout &) const = default;
};

/// The grid's layout as it is now.
GridLayout captureLayout(const ResultGrid &grid);
/// The layout the grid's columns had when set (setColumns).
GridLayout defaultLayout(const ResultGrid &grid);
/// Gives the grid `layout`: fields it does not have are passed over,
/// columns the layout does not name keep their default width and come
/// after the named ones; widths are kept within 12 to 2000 pixels; at least
/// one column stays shown.
void applyLayout(ResultGrid &grid, const GridLayout &layout);

/// One line: "CAMPO:120,OUTRO:80:oculta|CAMPO:c,OUTRO:d" (columns in order;
/// the sort keys after the bar, c ascending and d descending). Field names
/// are percent-encoded.
QString layoutToText(const GridLayout &layout);
/// The layout of a line layoutToText wrote; std::nullopt for anything else.
std::optional<GridLayout> layoutFromText(const QString &text);

}  // namespace conferencia::grid
