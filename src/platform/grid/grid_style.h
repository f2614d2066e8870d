#pragma once
// Colours and fonts of the result grids (the "Windows Standard" look):
// white content, alternate rows #F1F0ED, selection #0A246A on white text,
// column and band headers #DEDEBC, footer #D4D0C8, Verdana 8 point.

#include <QColor>
#include <QFont>

namespace conferencia::grid::style {

inline const QColor kContent{255, 255, 255};
inline const QColor kEvenRow{0xF1, 0xF0, 0xED};
inline const QColor kOddRow{255, 255, 255};
inline const QColor kSelection{0x0A, 0x24, 0x6A};
inline const QColor kSelectionText{255, 255, 255};
inline const QColor kFooter{0xD4, 0xD0, 0xC8};
inline const QColor kHeader{0xDE, 0xDE, 0xBC};
inline const QColor kText{0, 0, 0};

/// Verdana 8 point when installed, else DejaVu Sans 8 point.
QFont gridFont();

/// Factor for the column widths, which were measured in pixels for
/// Verdana 8 point at 96 dpi: how much wider the digits of `font` are than
/// Verdana's, never less than 1 (a narrower font keeps the widths).
double widthScale(const QFont &font);

/// The style sheet of the table view and its headers.
QString viewStyleSheet();

}  // namespace conferencia::grid::style
