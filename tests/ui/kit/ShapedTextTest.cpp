#include "ui/kit/ShapedText.h"

#include "ui/kit/Theme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the cache gives for one text in a font, as bytes to compare: a width, a cut text,
// the pixels of a drawing.
struct ShapedUse
{
    const char *name;
    std::function<QByteArray(const QFont &)> made;
};

// The pixels of the text drawn over paper, the paper given as the known ground or not.
QByteArray drawnOver(const QFont &font, bool knownGround)
{
    const QColor paper = Theme::paper.resolve(Appearance::Light);
    QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(paper);
    {
        QPainter painter(&image);
        painter.setFont(font);
        ShapedText::draw(painter, QPointF(10, 28), QStringLiteral("22 min"), Qt::black,
                         knownGround ? paper : QColor());
    }
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
}

// Two sizes of one face: each is shaped at its own size, as by a cache emptied before it.
TEST(ShapedText, ATextAtTwoSizesOfOneFaceIsShapedAtEach)
{
    const QFont large = Theme::font(13);
    const QFont small = Theme::font(10);
    const ShapedUse uses[] = {
        {"width",
         [](const QFont &font) {
             return QByteArray::number(ShapedText::width(QStringLiteral("22 min"), font), 'g', 17);
         }},
        {"cut",
         [](const QFont &font) {
             return ShapedText::elided(QStringLiteral("22 minutes ago"), font, 60).toUtf8();
         }},
        {"drawn", [](const QFont &font) { return drawnOver(font, false); }},
        {"copied over its ground", [](const QFont &font) { return drawnOver(font, true); }},
    };
    for (const ShapedUse &use : uses) {
        ShapedText::clear();
        const QByteArray largeAlone = use.made(large);
        ShapedText::clear();
        const QByteArray smallAlone = use.made(small);
        ASSERT_NE(largeAlone, smallAlone) << use.name << " is the same at both sizes";
        ShapedText::clear();
        EXPECT_TRUE(use.made(large) == largeAlone) << use.name;
        EXPECT_TRUE(use.made(small) == smallAlone) << use.name << " at 10 points is the one at 13";
        EXPECT_TRUE(use.made(large) == largeAlone) << use.name << " at 13 after 10";
    }
}

} // namespace
