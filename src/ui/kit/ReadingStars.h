#pragma once

#include "ui/kit/DynamicColor.h"

#include <QRectF>

class QPainter;

// The five stars of an article's reading value, inline in text: orange up to
// the value, dim after it.
class ReadingStars
{
public:
    static constexpr int count = 5;

    // Star `index` (1 to 5) of a value.
    static DynamicColor colorOf(int index, int value);
    // Draws the stars side by side in a line of text of the given font height,
    // from `topLeft`; gives the width used.
    static qreal paint(QPainter &painter, QPointF topLeft, qreal lineHeight, int value,
                       Appearance appearance);
    // The width the stars take in a line of text of the given font height.
    static qreal width(qreal lineHeight);
    // "3 of 5 stars".
    static QString accessibleLabel(int value);
};
