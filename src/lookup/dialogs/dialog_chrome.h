#pragma once
// The look shared by the lookup dialogs: the window font, the flat toolbar
// buttons with bold navy captions under their pictures, and the colours of
// the grid's selected row.

#include <QString>
#include <QStyle>

class QGridLayout;
class QLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace conferencia::lookup {

/// The dialogs' font: the closest sans font to the designed 8-point one.
void applyDialogFont(QWidget *window);

/// A flat toolbar button: picture above the caption, caption bold navy.
QToolButton *makeToolbarButton(QWidget *parent, const QString &objectName, const QString &caption,
                               QStyle::StandardPixmap picture);

/// A flat button with a caption only (bold navy), as in a search panel.
QToolButton *makeFlatButton(QWidget *parent, const QString &objectName, const QString &caption);

/// A flat picture-only button with a hint.
QToolButton *makePictureButton(QWidget *parent, const QString &objectName, const QString &hint,
                               QStyle::StandardPixmap picture);

/// The selected row drawn white on dark blue (red 10, green 36, blue 106),
/// whether or not the grid has the focus.
void applySelectionColours(QWidget *grid);

/// The dialogs' common layout, top to bottom: the tool bar, the search
/// panel, the grid taking the free height, and an optional bottom panel.
QVBoxLayout *layOutDialog(QWidget *dialog, QLayout *toolbar, QWidget *panel, QWidget *grid, QWidget *bottom = nullptr);

}  // namespace conferencia::lookup
