#include "ui/kit/Shapes.h"

#include <QLineF>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Points of the outline, close together, each exactly on the drawn curve.
QList<QPointF> outline(const QPainterPath &path)
{
    QList<QPointF> points;
    constexpr int count = 40000;
    for (int i = 0; i <= count; ++i)
        points.append(path.pointAtPercent(qreal(i) / count));
    return points;
}

// How far below the top edge the outline runs, `fromRight` in from the right edge.
std::optional<qreal> depthBelowTop(const QPainterPath &path, const QRectF &rect, qreal fromRight)
{
    std::optional<qreal> depth;
    const qreal x = rect.right() - fromRight;
    for (const QPointF point : outline(path)) {
        if (std::abs(point.x() - x) < 0.5 && point.y() < rect.center().y())
            depth = std::min(depth.value_or(rect.height()), point.y() - rect.top());
    }
    return depth;
}

struct ShapeCase
{
    const char *name;
    QRectF rect;
    qreal top;
    qreal bottom;
};

class ShapeBounds : public testing::TestWithParam<ShapeCase>
{};

TEST_P(ShapeBounds, fillsItsRectangleSymmetricallyWithoutOvershooting)
{
    const ShapeCase &shape = GetParam();
    const QPainterPath path = Shapes::roundedRect(shape.rect, shape.top, shape.bottom);
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), shape.rect.left(), 1e-6);
    EXPECT_NEAR(bounds.top(), shape.rect.top(), 1e-6);
    EXPECT_NEAR(bounds.right(), shape.rect.right(), 1e-6);
    EXPECT_NEAR(bounds.bottom(), shape.rect.bottom(), 1e-6);
    EXPECT_TRUE(path.contains(shape.rect.center()));
    // Mirrored left to right, the outline is the same.
    const qreal centre = shape.rect.center().x();
    for (const QPointF point : outline(path)) {
        const QPointF mirrored(2 * centre - point.x(), point.y());
        const QPointF inward = (shape.rect.center() - mirrored) * 0.02;
        EXPECT_TRUE(path.contains(mirrored + inward))
            << point.x() << "," << point.y() << " has no mirror image";
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeBounds,
                         testing::Values(ShapeCase{"card", QRectF(10, 20, 168, 124), 10, 10},
                                         ShapeCase{"shelfTab", QRectF(0, 0, 40, 16), 3, 1},
                                         ShapeCase{"dividerTab", QRectF(5, 5, 80, 30), 7, 0},
                                         ShapeCase{"shelfCap", QRectF(14, 0, 34, 3), 0, 2},
                                         ShapeCase{"squeezedCorners", QRectF(0, 0, 60, 26), 10, 10},
                                         ShapeCase{"radiusPastHalf", QRectF(0, 0, 40, 20), 50, 50},
                                         ShapeCase{"capsule", QRectF(0, 0, 100, 8), 4, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Shapes, aContinuousCornerLeavesItsEdgeEarlierAndMoreGentlyThanAQuarterCircle)
{
    // Large, so that distances in hundredths of the radius are whole units.
    const QRectF rect(0, 0, 4000, 4000);
    constexpr qreal radius = 1000;
    const QPainterPath path = Shapes::roundedRect(rect, radius);
    // Straight edge until 1.53 radii from the corner.
    EXPECT_NEAR(depthBelowTop(path, rect, 1.6 * radius).value(), 0, 1e-6);
    // Already curving where a quarter circle would still be straight, but barely: its
    // curvature grows from nothing.
    const qreal early = depthBelowTop(path, rect, 1.2 * radius).value();
    EXPECT_GT(early, 0.0005 * radius);
    EXPECT_LT(early, 0.005 * radius);
    // Where a quarter circle has just begun (0.005 radii deep), the corner is well under way.
    EXPECT_GT(depthBelowTop(path, rect, 0.9 * radius).value(), 0.015 * radius);
    // On the diagonal it cuts about as much off the corner as a quarter circle does.
    qreal cut = rect.width();
    for (const QPointF point : outline(path)) {
        if (std::abs((point.x() - rect.right()) + (point.y() - rect.top())) < 1)
            cut = std::min(cut, QLineF(rect.topRight(), point).length());
    }
    EXPECT_NEAR(cut, (std::sqrt(2.0) - 1) * radius, 0.02 * radius);
}

TEST(Shapes, aCapsuleHasRoundEnds)
{
    const QRectF rect(0, 0, 200, 40);
    const QPainterPath path = Shapes::capsule(rect);
    const QPointF leftCentre(20, 20);
    const QPointF rightCentre(180, 20);
    for (const QPointF point : outline(path)) {
        if (point.x() < 20 || point.x() > 180) {
            const QPointF centre = point.x() < 20 ? leftCentre : rightCentre;
            EXPECT_NEAR(QLineF(centre, point).length(), 20, 0.05);
        }
        if (HasFailure())
            return;
    }
}

TEST(Shapes, squareCornersAndEmptyRectangles)
{
    const QRectF rect(0, 0, 30, 20);
    EXPECT_EQ(Shapes::roundedRect(rect, 0).boundingRect(), rect);
    EXPECT_TRUE(Shapes::roundedRect(rect, 0).contains(QPointF(0.2, 0.2)));
    EXPECT_FALSE(Shapes::roundedRect(rect, 6).contains(QPointF(0.2, 0.2)));
    EXPECT_TRUE(Shapes::roundedRect(QRectF(0, 0, 0, 20), 4).isEmpty());
}

} // namespace
