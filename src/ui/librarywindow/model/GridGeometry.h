#pragma once

#include "present/ClipSection.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <utility>

// Where the library grid puts everything: the offline strip, each section's label and each
// item's cell, top to bottom, in the coordinates of the grid's content. Made anew only when
// the sections or the width change; painting and clicks look cells up here.
class GridGeometry
{
public:
    static constexpr qreal cardWidth = 266;
    static constexpr qreal cardHeight = 158;
    static constexpr qreal columnSpacing = 17;
    static constexpr qreal rowSpacing = 14;
    static constexpr qreal blockSpacing = 18;
    static constexpr qreal labelSpacing = 10;
    static constexpr qreal sideInset = 20;
    static constexpr qreal topInset = 14;
    static constexpr qreal bottomInset = 24;
    // What the side column is reckoned to take when the columns are counted.
    static constexpr qreal sideAllowance = 400;
    static constexpr qreal minimumSide = 400;
    static constexpr qreal maximumSide = 520;

    // The columns that fit the window's content width, at least one.
    static int columns(qreal areaWidth, bool side);
    // The grid column's width for that many columns.
    static qreal width(int columns);
    // What the side column gets of the window's width beside the grid.
    static qreal sideWidth(qreal areaWidth, qreal gridWidth);

    struct Cell
    {
        QRectF rect;
        QString id; // the item's
        int section = 0;
        int item = 0;
    };

    struct Label
    {
        QRectF rect;
        int section = 0;
    };

    GridGeometry() = default;
    // stripHeight 0 leaves the strip out.
    GridGeometry(const QList<ClipSection> &sections, int columns, qreal stripHeight,
                 qreal labelHeight);

    int columnCount() const { return m_columns; }
    const QList<Cell> &cells() const { return m_cells; }
    const QList<Label> &labels() const { return m_labels; }
    // Empty without a strip.
    QRectF strip() const { return m_strip; }
    qreal height() const { return m_height; }

    // The cell under the point, or -1.
    int cellAt(QPointF point) const;
    // The cell of an item, or -1.
    int cellOf(const QString &id) const;
    // The half-open range of cells that reach into the band between top and bottom.
    std::pair<int, int> cellsBetween(qreal top, qreal bottom) const;

private:
    int m_columns = 1;
    QList<Cell> m_cells;
    QList<Label> m_labels;
    QRectF m_strip;
    qreal m_height = 0;
};
