#pragma once
// Qt keeps the fonts a window used in process-wide caches, which outlive
// this library once a host unloads it. A QStringLiteral's characters live in
// the library's own image and would be read there after it is gone (a crash
// when the host, or the library loaded again, next looks a font up), so a
// family name is always a copy on the heap.

#include <QString>

namespace conferencia::ui {

inline QString fontFamily(const char *latin1Name) { return QString::fromLatin1(latin1Name); }

}  // namespace conferencia::ui
