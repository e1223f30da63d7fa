#include "ui/kit/Shapes.h"

#include <algorithm>
#include <array>

namespace Shapes {

namespace {

// One corner as three cubic curves, in units of its radius, from the point on the edge it
// leaves (distance along that edge, distance along the next edge from the corner) to the
// point on the next edge: the corner's own points and those of a plain quarter circle.
using CornerPoints = std::array<QPointF, 10>;

constexpr CornerPoints continuousCorner{{{cornerReach, 0},
                                         {1.08849323, 0},
                                         {0.86840689, 0},
                                         {0.63149399, 0.07491100},
                                         {0.37282392, 0.16905899},
                                         {0.16905899, 0.37282392},
                                         {0.07491100, 0.63149399},
                                         {0, 0.86840689},
                                         {0, 1.08849323},
                                         {0, cornerReach}}};

constexpr qreal kappa = 0.55228475; // a cubic's handle for a quarter circle
constexpr CornerPoints circularCorner{{{1, 0},
                                       {1, 0},
                                       {1, 0},
                                       {1, 0},
                                       {1 - kappa, 0},
                                       {0, 1 - kappa},
                                       {0, 1},
                                       {0, 1},
                                       {0, 1},
                                       {0, 1}}};

struct Corner
{
    QPointF at;
    // Unit steps from the corner back along the edge it leaves, and along the next one.
    QPointF back;
    QPointF on;
    qreal radius = 0;
    // 1 for a full continuous corner, easing to 0, a quarter circle, where room is short.
    qreal smooth = 1;
};

// A corner of a radius that may reach `room` along each of its edges.
Corner cornerOf(QPointF at, QPointF back, QPointF on, qreal radius, qreal room)
{
    const qreal fitted = std::clamp(radius, 0.0, room);
    if (fitted <= 0)
        return {at, back, on, 0, 0};
    const qreal reach = std::min(cornerReach * fitted, room);
    return {at, back, on, fitted, std::clamp((reach / fitted - 1) / (cornerReach - 1), 0.0, 1.0)};
}

QPointF cornerPoint(const Corner &corner, qsizetype index)
{
    const QPointF unit =
        circularCorner[index] + (continuousCorner[index] - circularCorner[index]) * corner.smooth;
    return corner.at + (corner.back * unit.x() + corner.on * unit.y()) * corner.radius;
}

// Adds one corner; the path stands on the edge the corner leaves.
void addCorner(QPainterPath &path, const Corner &corner)
{
    path.lineTo(cornerPoint(corner, 0));
    if (corner.radius <= 0)
        return;
    for (qsizetype i = 1; i < 10; i += 3)
        path.cubicTo(cornerPoint(corner, i), cornerPoint(corner, i + 1),
                     cornerPoint(corner, i + 2));
}

} // namespace

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    return roundedRect(rect, radius, radius);
}

QPainterPath roundedRect(const QRectF &rect, qreal topRadius, qreal bottomRadius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    const qreal top = std::max(topRadius, 0.0);
    const qreal bottom = std::max(bottomRadius, 0.0);
    // A side is shared between its top and bottom corner in the ratio of their radii.
    const auto room = [&](qreal radius) {
        const qreal side = top + bottom > 0 ? rect.height() * radius / (top + bottom) : 0;
        return std::min(rect.width() / 2, side);
    };
    const Corner corners[] = {
        cornerOf(rect.topRight(), {-1, 0}, {0, 1}, top, room(top)),
        cornerOf(rect.bottomRight(), {0, -1}, {-1, 0}, bottom, room(bottom)),
        cornerOf(rect.bottomLeft(), {1, 0}, {0, -1}, bottom, room(bottom)),
        cornerOf(rect.topLeft(), {0, 1}, {1, 0}, top, room(top)),
    };
    path.moveTo(cornerPoint(corners[3], 9));
    for (const Corner &corner : corners)
        addCorner(path, corner);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF &rect)
{
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    return roundedRect(rect, radius);
}

} // namespace Shapes
