#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// Numbers whose digits take equal room, so counts do not wobble as they change. Where the
// font's digits differ in advance, each is centred in the advance of "0".
namespace MonospacedDigits {

bool fontHasEqualDigits(const QFont &font);
qreal width(const QFont &font, const QString &text);
// Draws the text from the left end of its baseline in the painter's font and pen. A valid,
// opaque ground is the colour under the text (see ShapedText).
void draw(QPainter &painter, const QPointF &baseline, const QString &text,
          const QColor &ground = QColor());

} // namespace MonospacedDigits
