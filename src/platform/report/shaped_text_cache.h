#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>

class QPaintDevice;
class QPainter;

namespace conferencia::report {

// Texts of one font laid out once and drawn as glyph runs: a long listing
// repeats its dates, accounts and names on every page, and shaping each
// cell again (to measure, to cut, to draw) was most of a PDF's time.
class ShapedTextCache {
public:
    struct Shaped {
        QList<QGlyphRun> runs;  // positions from the line's top-left corner
        double width = 0;
    };

    ShapedTextCache(const QFont &font, const QPaintDevice *device);

    const Shaped &shape(const QString &text);
private:

    static constexpr qsizetype kMaxEntries = 20000;  // bounds memory on any listing
    QFont font_;
    const QPaintDevice *device_;
    QHash<QString, Shaped> shaped_;
};

// The glyphs of one printed line, gathered cell by cell and drawn in one
// call per font: each call is a text object of its own in a PDF.
class GlyphLine {
public:
    void add(const ShapedTextCache::Shaped &shaped, QPointF topLeft);
    void draw(QPainter &painter);

private:
    struct Piece {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    QList<Piece> pieces_;
};

}  // namespace conferencia::report
