#pragma once
// The picture of the export buttons: a green X on a white sheet in a green
// frame, 25 x 25, drawn here rather than shipped as an image file.

#include <QPixmap>

namespace conferencia::consultation {

QPixmap exportSheetIcon();

}  // namespace conferencia::consultation
