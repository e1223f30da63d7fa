/*
 * Paints a row of star symbols sized from a line height, lit up to a value, and gives the row's
 * width and spoken label.
 */
#include "ui/kit/ReadingStars.h"

#include "ui/kit/Stars.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

DynamicColor ReadingStars::colorOf(int index, int value)
{
    // Indices start at 1, so value 0 lights none and value 3 lights the first three.
    return index <= value ? Theme::Platform::orange : Theme::secondary.withOpacity(0.25);
}

namespace {

// A symbol in text is about as tall as the capitals, and spaced like a letter.
constexpr qreal starShare = 0.72;
constexpr qreal starAdvance = 1.15;

} // namespace

qreal ReadingStars::width(qreal lineHeight)
{
    // For a 20 px line a star is 14.4 px and takes 16.56 px, so the row is count times that; paint
    // returns the same figure.
    return count * lineHeight * starShare * starAdvance;
}

qreal ReadingStars::paint(QPainter &painter, QPointF topLeft, qreal lineHeight, int value,
                          Appearance appearance)
{
    const qreal side = lineHeight * starShare;
    const qreal advance = side * starAdvance;
    const qreal top = topLeft.y() + (lineHeight - side) / 2;
    for (int index = 1; index <= count; ++index) {
        const QRectF star(topLeft.x() + (index - 1) * advance, top, side, side);
        Symbols::paint(painter, star, SymbolName("star.fill"),
                       colorOf(index, value).resolve(appearance));
    }
    return count * advance;
}

QString ReadingStars::accessibleLabel(int value)
{
    return Stars::accessibleLabel(value);
}
