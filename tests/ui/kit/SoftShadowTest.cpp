#include "ui/kit/SoftShadow.h"

#include "ui/kit/Shapes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct CoveredCase
{
    const char *name;
    SoftShadow shadow;
    qreal ratio;
    QRectF shape;
    // Whether the middle is left out: only when the offset stays within the blur.
    bool hollow = true;
};

QImage shadowDrawn(const CoveredCase &test, bool covered, bool filled)
{
    QImage image(QSize(200, 160) * test.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(test.ratio);
    image.fill(QColor(0xEC, 0xE8, 0xE0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    test.shadow.paint(painter, test.shape, 1, covered);
    if (filled)
        painter.fillPath(Shapes::roundedRect(test.shape, test.shadow.cornerRadius), Qt::white);
    return image;
}

class SoftShadowCovered : public testing::TestWithParam<CoveredCase>
{};

// What a covered shadow leaves out must not show: the shape's fill hides every pixel of it,
// at any blur, offset and pixel ratio, also on a shape that sits between pixels.
TEST_P(SoftShadowCovered, LeavesNoTraceUnderAnOpaqueFill)
{
    const CoveredCase &test = GetParam();
    EXPECT_EQ(shadowDrawn(test, true, true), shadowDrawn(test, false, true));
    const QPoint middle = (test.shape.center() * test.ratio).toPoint();
    EXPECT_EQ(shadowDrawn(test, true, false).pixel(middle) !=
                  shadowDrawn(test, false, false).pixel(middle),
              test.hollow);
}

const QColor shadowInk = QColor::fromRgbF(0.24f, 0.19f, 0.12f, 0.5f);

INSTANTIATE_TEST_SUITE_P(
    Shadows, SoftShadowCovered,
    testing::Values(
        CoveredCase{"contact", {shadowInk, 0.5, {0, 0.5}, 10}, 1, {20, 20, 150, 110}},
        CoveredCase{"resting", {shadowInk, 4, {0, 3}, 10}, 2, {20.5, 20.25, 150, 110}},
        CoveredCase{"lifted", {shadowInk, 12, {0, 6}, 10}, 2, {30, 25, 140, 100}},
        CoveredCase{"square", {shadowInk, 6, {2, 2}, 0}, 1, {30, 30, 60, 50}},
        CoveredCase{
            "offsetBeyondTheBlur", {shadowInk, 2, {0, 9}, 10}, 2, {30, 25, 140, 100}, false},
        CoveredCase{"hard", {shadowInk, 0, {0, 0}, 10}, 1, {30.5, 25.5, 140, 100}, false}),
    [](const testing::TestParamInfo<CoveredCase> &info) { return std::string(info.param.name); });

} // namespace
