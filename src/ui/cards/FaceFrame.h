#pragma once

#include "ui/cards/CardFoot.h"

#include <QRectF>

// The frame most faces share: 14 of padding on every side, the content from the top-left
// corner, a gap of at least 12, and the foot along the bottom.
namespace FaceFrame {

inline constexpr qreal padding = 14;
inline constexpr qreal gap = 12;

inline QRectF inner(const QRectF &rect)
{
    return rect.adjusted(padding, padding, -padding, -padding);
}

inline qreal innerWidth(qreal width)
{
    return width - 2 * padding;
}

// The card's height for content of this height above the foot.
inline qreal height(qreal content, const CardFoot::Record &foot)
{
    return padding + content + gap + CardFoot::height(foot) + padding;
}

} // namespace FaceFrame
