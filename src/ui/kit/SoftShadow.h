#pragma once

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QRectF>

class QPainter;

// The blurred shadow of a rounded rectangle, drawn from a pre-blurred nine-slice picture
// that is made once per look and pixel ratio, so a grid of cards costs nine pixmap draws
// per shadow instead of a blur per paint.
struct SoftShadow
{
    QColor color;
    // The blur radius in the desktop's terms: twice the Gaussian's standard deviation.
    qreal radius = 0;
    QPointF offset;
    qreal cornerRadius = 0;

    // How far the shadow reaches beyond the shape on each side, offset included.
    QMargins reach() const;
    // Draws the shadow of the rounded rectangle `shape` at the painter's pixel ratio. A
    // covered shape is filled opaquely over its shadow afterwards: when the offset stays
    // within the blur, only the parts that can show are drawn, a band around the shape.
    void paint(QPainter &painter, const QRectF &shape, qreal opacity = 1,
               bool covered = false) const;

    friend bool operator==(const SoftShadow &, const SoftShadow &) = default;
};
