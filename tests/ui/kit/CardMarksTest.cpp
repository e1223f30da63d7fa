/*
 * Checks two painted marks by drawing them into transparent images and probing pixels.
 * DocumentGlyph's label must use the due colour for lower-case "pdf" only; upper-case "PDF" and
 * "zip" use ink2. FaceDownPattern's lattice must reach all four corners of its area and paint
 * nothing into an empty rectangle.
 */
#include "PixelColours.h"
#include "ui/clipkit/FaceDownPattern.h"
#include "ui/kit/DocumentGlyph.h"
#include "ui/kit/Theme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Scans every pixel of the area, with edges included, and returns true at the first one within a
// tolerance of 6 of the colour.
bool contains(const QImage &image, const QColor &color, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (nearColour(image.pixelColor(x, y), color, 6))
                return true;
    return false;
}

struct GlyphCase
{
    const char *name;
    QString ext;
    DynamicColor label;
};

class GlyphLabels : public testing::TestWithParam<GlyphCase>
{};

TEST_P(GlyphLabels, OnlyLowerCasePdfIsInTheWarningColour)
{
    QImage image(DocumentGlyph::size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DocumentGlyph::paint(painter, QRectF(QPointF(0, 0), QSizeF(DocumentGlyph::size)),
                         GetParam().ext, Appearance::Light);
    painter.end();
    // The band 42 by 14 px starting at y = 34 is where the glyph's label text is looked for.
    const QRect label(0, 34, 42, 14);
    EXPECT_TRUE(contains(image, GetParam().label.resolve(Appearance::Light), label));
    // The other of due and ink2 must be absent, so a glyph cannot pass by drawing both colours.
    const DynamicColor other = GetParam().label == Theme::due ? Theme::ink2 : Theme::due;
    EXPECT_FALSE(contains(image, other.resolve(Appearance::Light), label));
}

INSTANTIATE_TEST_SUITE_P(Extensions, GlyphLabels,
                         testing::Values(GlyphCase{"LowerCasePdf", "pdf", Theme::due},
                                         GlyphCase{"UpperCasePdf", "PDF", Theme::ink2},
                                         GlyphCase{"Zip", "zip", Theme::ink2}),
                         [](const testing::TestParamInfo<GlyphCase> &info) {
                             return info.param.name;
                         });

TEST(FaceDownPattern, LatticeCrossesEveryCorner)
{
    QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    FaceDownPattern::paint(painter, image.rect());
    painter.end();
    // The corners are at the last column and row, 59 and 29, of the 60 by 30 image. Any non-zero
    // alpha there counts as painted.
    for (const QPoint corner : {QPoint(0, 0), QPoint(0, 29), QPoint(59, 0), QPoint(59, 29)})
        EXPECT_GT(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
}

TEST(FaceDownPattern, EmptyCanvasDrawsNothing)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A zero-size rectangle at (2, 2) must leave that pixel fully transparent, with a value of 0.
    FaceDownPattern::paint(painter, QRectF(2, 2, 0, 0));
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), 0u);
}

} // namespace
