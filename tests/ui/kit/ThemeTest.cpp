/*
 * Checks Theme's colours and fonts. Each DynamicColor must resolve to the expected RGB and alpha
 * for an appearance, with Unknown drawing as light. The shelf pigments must be distinct in both
 * appearances, and a palette's window colour must choose which value paper resolves to. The font
 * tests check the families and pixel size that the styles pick, that the monospaced face keeps
 * each typed character as its own glyph, and that an emoji draws in colour in every design.
 */
#include "ui/kit/Theme.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

struct Resolution
{
    const char *name;
    DynamicColor color;
    Appearance appearance;
    QRgb rgb;
    int alpha;
};

// Lets gtest print only the case name in test output, instead of the struct's raw bytes.
void PrintTo(const Resolution &resolution, std::ostream *out)
{
    *out << resolution.name;
}

class ColorResolution : public testing::TestWithParam<Resolution>
{};

TEST_P(ColorResolution, PicksTheValueOfTheAppearance)
{
    const Resolution &c = GetParam();
    const QColor color = c.color.resolve(c.appearance);
    // Only the low 24 bits are compared, since rgb() carries alpha in its top byte; alpha is
    // checked on its own line.
    EXPECT_EQ(color.rgb() & 0xFFFFFF, c.rgb & 0xFFFFFF);
    EXPECT_EQ(color.alpha(), c.alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Theme, ColorResolution,
    testing::Values(
        Resolution{"paperLight", Theme::paper, Appearance::Light, 0xFFFFFF, 255},
        Resolution{"paperDark", Theme::paper, Appearance::Dark, 0x2C2621, 255},
        Resolution{"paperUnknownDrawsLight", Theme::paper, Appearance::Unknown, 0xFFFFFF, 255},
        Resolution{"drawerLight", Theme::drawer, Appearance::Light, 0xECE9E3, 255},
        Resolution{"highlightLight", Theme::highlight, Appearance::Light, 0xFFD60A, 107},
        Resolution{"highlightDark", Theme::highlight, Appearance::Dark, 0x8A6D00, 140},
        Resolution{"accentDark", Theme::accent, Appearance::Dark, 0x0A84FF, 255},
        Resolution{"secondaryIsHalfInk", Theme::secondary, Appearance::Light, 0x1C1B19, 128},
        Resolution{"quaternaryDark", Theme::quaternary, Appearance::Dark, 0xF2EEE7, 26},
        Resolution{"shopPigmentDark", Theme::pigment(Collection::Shop), Appearance::Dark, 0xE996AD,
                   255}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Theme, EveryShelfHasItsOwnTint)
{
    QSet<QRgb> light;
    QSet<QRgb> dark;
    for (Collection shelf : allCollections()) {
        light.insert(Theme::pigment(shelf).resolve(Appearance::Light).rgb());
        dark.insert(Theme::pigment(shelf).resolve(Appearance::Dark).rgb());
    }
    // The set drops duplicates, so its size equals the shelf count only if no two shelves share a
    // tint.
    EXPECT_EQ(light.size(), allCollections().size());
    EXPECT_EQ(dark.size(), allCollections().size());
}

TEST(Theme, PaletteWindowDecidesTheAppearance)
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x1C1815));
    // Paper resolves to the same values as the paperDark and paperLight cases above, chosen here
    // by the window colour set on the palette.
    EXPECT_EQ(Theme::paper.resolve(palette), QColor(0x2C2621));
    palette.setColor(QPalette::Window, QColor(0xECE9E3));
    EXPECT_EQ(Theme::paper.resolve(palette), QColor(0xFFFFFF));
}

TEST(Theme, ThirteenDesignPointsDrawThirteenPixelsInInter)
{
    const QFont font = Theme::font(Theme::TextStyle::Body);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
    EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
}

TEST(Theme, DesignsTakeTheirFamilies)
{
    EXPECT_EQ(QFontInfo(Theme::Font::readTitle()).family(), QStringLiteral("Noto Serif"));
    EXPECT_EQ(QFontInfo(Theme::font(12, QFont::Normal, Theme::Design::Monospaced)).family(),
              QStringLiteral("JetBrains Mono"));
}

// An emoji comes from the colour emoji font: some of its pixels are neither gray nor the ink.
// Code shows what was copied: "->" stays a hyphen and a bracket, not the face's arrow.
TEST(Theme, TheMonospacedFaceDrawsEachCharacterAsTyped)
{
    const QString code = QStringLiteral("a -> b => c != d === e <= f");
    QTextLayout layout(code, Theme::font(13, QFont::Normal, Theme::Design::Monospaced));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Asserting one run makes sure the line was not split across fallback fonts, which first()
    // below would otherwise hide.
    ASSERT_EQ(runs.size(), 1);
    const QRawFont face = runs.first().rawFont();
    EXPECT_EQ(face.familyName(), QStringLiteral("JetBrains Mono"));
    // Glyphs equal to a plain per-character lookup mean the layout substituted no ligatures.
    EXPECT_EQ(runs.first().glyphIndexes(), face.glyphIndexesForString(code));
}

TEST(Theme, EmojiDrawInColour)
{
    for (const Theme::Design design :
         {Theme::Design::Default, Theme::Design::Serif, Theme::Design::Monospaced}) {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(Theme::font(17, QFont::Normal, design));
            painter.drawText(QPointF(4, 22), QStringLiteral("😀"));
        }
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                coloured += image.pixelColor(x, y).hsvSaturation() > 120;
        EXPECT_GT(coloured, 20) << int(design);
    }
}

} // namespace
