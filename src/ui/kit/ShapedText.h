#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// One-line texts shaped once and kept, so that a list repainted while it scrolls or pulses
// does not shape and elide the same strings again on every frame. Entries are keyed by text,
// font and width; the least recently drawn go first. Main thread only.
// Where the caller knows the opaque colour under a text, the text is copied from a
// GroundPicture.
class ShapedText
{
public:
    static constexpr int capacity = 4096;

    // The text cut at the tail with an ellipsis to fit width.
    static QString elided(const QString &text, const QFont &font, qreal width);
    // The advance of the text in the font.
    static qreal width(const QString &text, const QFont &font);
    // Draws the text from the left end of its baseline in the painter's font; gives its
    // advance. A valid, opaque ground is the colour under the text.
    static qreal draw(QPainter &painter, QPointF baseline, const QString &text, const QColor &color,
                      const QColor &ground = QColor());

    static void clear();
};
