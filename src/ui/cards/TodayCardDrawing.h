#pragma once

#include "ui/cards/TodayCardRecord.h"
#include "ui/kit/DynamicColor.h"

#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// The daily card's inside drawn from its record, and where each part of it falls, so that the
// widget, a host that paints cards itself and the tests all place it the same way.
class TodayCardDrawing
{
public:
    static constexpr qreal fullPadding = 20;
    static constexpr qreal compactPadding = 14;
    static constexpr qreal fullSpacing = 16;
    static constexpr qreal compactSpacing = 10;
    static constexpr qreal nameWidth = 78;
    static constexpr qreal barHeight = 6;
    static constexpr qreal rowPadding = 7;

    struct Layout
    {
        QPointF titleBaseline;
        QPointF dateBaseline;
        QRectF rule;
        QRectF summary;
        QList<QRectF> bars;
        // The bar area of each bar row: the room between the name and the count.
        qreal barArea = 0;
        QList<QRectF> sectionTitles;
        // Every row of every section, in the order of TodayCardRecord::rows().
        QList<QRectF> rows;
        qreal height = 0;
    };

    static Layout layout(const TodayCardRecord &record, const QRectF &bounds);
    // The height of the inside at a width, for a card that fits its content.
    static qreal height(const TodayCardRecord &record, qreal width);
    // The focused row, when the keyboard is on one, carries the focus ring.
    static void paint(QPainter &painter, const TodayCardRecord &record, const QRectF &bounds,
                      Appearance appearance, std::optional<qsizetype> focused = std::nullopt);
    // The row under a point, as an index into TodayCardRecord::rows().
    static std::optional<qsizetype> rowAt(const TodayCardRecord &record, const QRectF &bounds,
                                          QPointF point);
};
