#pragma once

#include <QPainterPath>
#include <QRectF>

namespace Shapes {

// A rectangle whose top corners and bottom corners have their own radii.
QPainterPath roundedRect(const QRectF &rect, qreal topRadius, qreal bottomRadius);

// A rectangle with fully rounded ends.
QPainterPath capsule(const QRectF &rect);

} // namespace Shapes
