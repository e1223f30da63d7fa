/*
 * Draws a row of five star symbols for a rating, either as a widget or through the static paint,
 * which other drawing code can call with its own painter and appearance. The widget keeps its
 * value and accessible name in step, and asks for exactly the row's size.
 */
#include "ui/kit/Stars.h"

#include "ui/kit/SymbolName.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QPainter>

#include <cmath>

Stars::Stars(int value, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(accessibleLabel(value));
}

// An unchanged value returns early, so the accessible name is not rebuilt and no repaint is
// queued.
void Stars::setValue(int value)
{
    if (m_value == value)
        return;
    m_value = value;
    setAccessibleName(accessibleLabel(value));
    update();
}

DynamicColor Stars::colorOf(int index, int value)
{
    // With value 3, stars 0 to 2 are inked and stars 3 and 4 are pale. A value of 0 or less leaves
    // every star pale, and a value above 5 inks all of them.
    return index < value ? Theme::ink : Theme::ink3.withOpacity(0.35);
}

void Stars::paint(QPainter &painter, QPointF topLeft, int value, Appearance appearance)
{
    for (int index = 0; index < count; ++index) {
        // Star 2 starts 2 × (10.5 + 2) = 25 px right of topLeft.
        const QRectF star(topLeft.x() + index * (side + spacing), topLeft.y(), side, side);
        Symbols::paint(painter, star, SymbolName("star.fill"),
                       colorOf(index, value).resolve(appearance));
    }
}

QString Stars::accessibleLabel(int value)
{
    return tr("%1 of 5 stars").arg(value);
}

QSize Stars::sizeHint() const
{
    // Five sides and four gaps make 5 × 10.5 + 4 × 2 = 60.5, rounded up to 61 × 11.
    return {int(std::ceil(count * side + (count - 1) * spacing)), int(std::ceil(side))};
}

void Stars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QPointF(0, (height() - side) / 2), m_value, appearanceOf(palette()));
}

#include "moc_Stars.cpp"
