#pragma once

#include "ui/clipkit/ClipRow.h"
#include "ui/kit/DynamicColor.h"

#include <QList>

// The parts of ClipRow that one look alone draws, and what the looks share.
namespace ClipRowLooks {

// The text cut to one line, then elided to the width.
QString fitted(const QString &text, const QFont &font, qreal width);

// The tops of lines of these heights stacked `gap` apart, the stack centred on `centre`.
QList<qreal> stackedTops(qreal centre, const QList<qreal> &heights, qreal gap);

// The library's lines right of `left`: title line with its trailing time, detail and meta.
void paintLibraryLines(QPainter &painter, qreal left, const QRectF &bounds,
                       const ClipDisplay &display, const ClipRow::Pictures &pictures,
                       const QPalette &palette, const ClipRow::Options &options);
QString libraryAccessibleText(const ClipDisplay &display);

// The panels' card: its ground under the row (a temporary clip's card is faded throughout),
// the glyph, the lines with their trailing marks, and the shelf strip and border over it.
void paintCardGround(QPainter &painter, const QRectF &bounds, const Clip &clip, bool selected,
                     Appearance appearance);
void paintGlyph(QPainter &painter, const QRectF &frame, const Clip &clip,
                const ClipRow::Pictures &pictures, Appearance appearance);
void paintPanelLines(QPainter &painter, qreal left, const QRectF &bounds,
                     const ClipDisplay &display, const ClipRow::Options &options,
                     Appearance appearance);
void paintCardEdge(QPainter &painter, const QRectF &bounds, const Clip &clip, bool selected,
                   Appearance appearance);

} // namespace ClipRowLooks
