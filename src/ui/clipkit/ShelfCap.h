#pragma once

#include "ui/clipkit/CardTab.h"
#include "ui/kit/DynamicColor.h"

#include <QPointF>
#include <QString>

class QPainter;

// The mark on a card's top edge: a shelf-coloured bar, a dashed line while the server files
// the clip, or nothing.
class ShelfCap
{
public:
    static constexpr qreal width = 34;
    static constexpr qreal height = 3;

    // Draws the cap with its top-left corner at `topLeft`. A sorting cap is drawn at
    // `pulse`, the opacity of its breathing.
    static void paint(QPainter &painter, QPointF topLeft, const CardTab &tab, Appearance appearance,
                      qreal pulse = 1);

    // "Sorting" without the ellipsis, the shelf's name, or nothing for no cap.
    static QString accessibleName(const CardTab &tab);
};
