/*
 * Checks ShelfTab's accessible names and whether its size hint makes room for text, the colours
 * ShelfTab::paintTab fills or outlines a tab with, and that MonospacedDigits gives every digit the
 * advance of a zero. Label cases run through a parameterised test, while the painting and digit
 * checks stand alone.
 */
#include "ui/clipkit/ShelfTab.h"

#include "base/Clock.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/MonospacedDigits.h"
#include "ui/kit/Theme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// `hasText` is whether the size hint is wider than the bare tab.
struct LabelCase
{
    const char *name;
    std::optional<Collection> shelf;
    bool sorting;
    ShelfTab::Style style;
    QString accessibleName;
    bool hasText;
};

void PrintTo(const LabelCase &c, std::ostream *out)
{
    *out << c.name;
}

class ShelfTabLabels : public testing::TestWithParam<LabelCase>
{};

TEST_P(ShelfTabLabels, SaysTheShelfOrThatItIsSorting)
{
    const LabelCase &c = GetParam();
    // The tab takes a ticker on the shared system clock; it has no parent.
    BreathingTicker ticker(SystemClock::shared());
    const ShelfTab tab(c.shelf, c.sorting, c.style, nullptr, &ticker);
    EXPECT_EQ(tab.accessibleName(), c.accessibleName);
    // The bare tab is 14 wide as a Mark and 12 inline, so any wider hint holds text: an inline tab
    // on Ideas is wider, while an inline tab that is sorting has no name and stays at 12.
    const int tabOnly = c.style == ShelfTab::Style::Mark ? 14 : 12;
    EXPECT_EQ(tab.sizeHint().width() > tabOnly, c.hasText);
}

INSTANTIATE_TEST_SUITE_P(Styles, ShelfTabLabels,
                         testing::Values(LabelCase{"markOnAShelf", Collection::Shop, false,
                                                   ShelfTab::Style::Mark, "Shopping", false},
                                         LabelCase{"markOnNoShelf", std::nullopt, false,
                                                   ShelfTab::Style::Mark, "No shelf", false},
                                         LabelCase{"markSorting", Collection::Read, true,
                                                   ShelfTab::Style::Mark, "Sorting", false},
                                         LabelCase{"inlineOnAShelf", Collection::Ideas, false,
                                                   ShelfTab::Style::Inline, "Ideas", true},
                                         LabelCase{"inlineOnNoShelf", std::nullopt, false,
                                                   ShelfTab::Style::Inline, "No shelf", true},
                                         LabelCase{"inlineSortingHasNoText", Collection::Code, true,
                                                   ShelfTab::Style::Inline, "", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Paints a tab over the whole 14×9 transparent image in the light appearance.
QImage drawnTab(std::optional<Collection> shelf, bool sorting)
{
    QImage image(14, 9, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ShelfTab::paintTab(painter, image.rect(), shelf, sorting, Appearance::Light);
    return image;
}

TEST(ShelfTab, FillsWithTheTintOrGrayAndOutlinesWhileSorting)
{
    // The centre pixel (7, 4) takes the shelf's pigment, and gray when there is no shelf.
    EXPECT_EQ(drawnTab(Collection::Code, false).pixelColor(7, 4),
              Theme::pigment(Collection::Code).resolve(Appearance::Light));
    EXPECT_EQ(drawnTab(std::nullopt, false).pixelColor(7, 4),
              Theme::Platform::gray.resolve(Appearance::Light));
    // While sorting, the centre stays transparent and only the edge, such as (7, 0) on the top
    // row, is painted.
    const QImage outline = drawnTab(Collection::Code, true);
    EXPECT_EQ(outline.pixelColor(7, 4).alpha(), 0);
    EXPECT_GT(outline.pixelColor(7, 0).alpha(), 0);
}

// Four ones span four zero advances within 0.01, and "1284" is exactly as wide as "8888".
TEST(MonospacedDigits, EveryDigitTakesTheRoomOfAZero)
{
    const QFont font = Theme::font(13, QFont::Medium);
    const qreal zero = QFontMetricsF(font).horizontalAdvance(u'0');
    EXPECT_NEAR(MonospacedDigits::width(font, QStringLiteral("1111")), 4 * zero, 0.01);
    EXPECT_NEAR(MonospacedDigits::width(font, QStringLiteral("1284")),
                MonospacedDigits::width(font, QStringLiteral("8888")), 0.01);
}

} // namespace
