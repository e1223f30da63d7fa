#pragma once

#include <QPainterPath>
#include <QRectF>

// Outlines with continuous corners: each corner leaves its edges gradually, its curvature
// growing from nothing instead of jumping to a circle's, so a rounded card reads as one smooth
// shape. A corner spans about 1.53 times its radius along each edge; where the rectangle is too
// small for that, the corner eases towards a circular arc, and a capsule keeps round ends.
namespace Shapes {

// How far along each edge a full continuous corner of radius 1 reaches.
inline constexpr qreal cornerReach = 1.52866483;

// A rectangle with the same continuous corner at all four corners.
QPainterPath roundedRect(const QRectF &rect, qreal radius);

// A rectangle whose top corners and bottom corners have their own radii.
QPainterPath roundedRect(const QRectF &rect, qreal topRadius, qreal bottomRadius);

// A rectangle with fully rounded ends.
QPainterPath capsule(const QRectF &rect);

} // namespace Shapes
