#pragma once
// The pictures of the error window, drawn by code: no image files to ship.

#include <QPixmap>

namespace conferencia::forms {

/// The window's background, 479 x 209: a blue side panel, a light heading
/// strip behind the icon, a button strip at the bottom and a thin frame
/// (the window itself has no border).
QPixmap erroBackground();

/// The error sign, 48 x 49, on a transparent ground.
QPixmap erroIcon();

}  // namespace conferencia::forms
