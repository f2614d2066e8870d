#include "platform/report/shaped_text_cache.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace conferencia::report {

ShapedTextCache::ShapedTextCache(const QFont &font, const QPaintDevice *device) : font_(font), device_(device) {}

const ShapedTextCache::Shaped &ShapedTextCache::shape(const QString &text) {
    if (const auto found = shaped_.constFind(text); found != shaped_.constEnd()) return *found;
    if (shaped_.size() >= kMaxEntries) shaped_.clear();
    QTextLayout layout(text, font_, device_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped shaped;
    if (line.isValid()) {
        shaped.width = line.naturalTextWidth();
        shaped.runs = layout.glyphRuns();
    }
    return *shaped_.insert(text, std::move(shaped));
}

void GlyphLine::add(const ShapedTextCache::Shaped &shaped, QPointF topLeft) {
    for (const QGlyphRun &run : shaped.runs) {
        const QRawFont font = run.rawFont();
        auto piece = std::find_if(pieces_.begin(), pieces_.end(), [&](const Piece &p) { return p.font == font; });
        if (piece == pieces_.end()) piece = pieces_.insert(pieces_.end(), Piece{font, {}, {}});
        piece->glyphs.append(run.glyphIndexes());
        for (const QPointF &at : run.positions()) piece->positions.append(at + topLeft);
    }
}

void GlyphLine::draw(QPainter &painter) {
    for (Piece &piece : pieces_) {
        QGlyphRun run;
        run.setRawFont(piece.font);
        run.setGlyphIndexes(piece.glyphs);
        run.setPositions(piece.positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
        piece.glyphs.clear();
        piece.positions.clear();
    }
}

}  // namespace conferencia::report
