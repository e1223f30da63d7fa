/*
 * Checks that SlimScrollBar::follow gives a scroll area's vertical bar the slim look, keeps it
 * across palette changes and repaints its thumb in each appearance's ink. A stock area shows a bar
 * that isSlimScrollBar does not accept.
 */
#include "ui/kit/SlimScrollBar.h"

#include "common/ScrollBars.h"
#include "common/WindowShown.h"
#include "ui/kit/ThemeAppearance.h"

#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// The thumb's colour in the middle of the bar.
QColor thumbColour(QScrollBar &bar)
{
    // Reads the middle column at row 8, near the top where the thumb of an unscrolled area sits.
    const QImage image = bar.grab().toImage();
    return image.pixelColor(image.width() / 2, 8);
}

// An area that follows keeps its slim bar, in the ink of each appearance it is switched to.
TEST(SlimScrollBar, AFollowingAreaKeepsItsSlimBarThroughAppearances)
{
    QScrollArea area;
    area.setPalette(ThemeAppearance::palette(Appearance::Light));
    // Taller than the 300-pixel area, so the vertical bar shows; the area takes ownership of the
    // label.
    auto *tall = new QLabel(QStringLiteral("tall"));
    tall->setMinimumSize(100, 2000);
    area.setWidget(tall);
    SlimScrollBar::follow(&area);
    area.resize(200, 300);
    area.show();
    ASSERT_TRUE(eventuallyExposed(&area));
    QScrollBar &bar = *area.verticalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_TRUE(isSlimScrollBar(bar));
    const QColor light = thumbColour(bar);

    // Switching the palette on a shown area must not bring back the stock bar, and must lighten
    // the thumb against the dark ground.
    area.setPalette(ThemeAppearance::palette(Appearance::Dark));
    EXPECT_TRUE(isSlimScrollBar(bar));
    const QColor dark = thumbColour(bar);
    EXPECT_GT(dark.lightness(), light.lightness()) << "a light thumb on the dark ground";
}

TEST(SlimScrollBar, AStockBarIsNotSlim)
{
    QScrollArea area;
    auto *tall = new QLabel(QStringLiteral("tall"));
    tall->setMinimumSize(100, 2000);
    area.setWidget(tall);
    area.resize(200, 300);
    area.show();
    ASSERT_TRUE(eventuallyExposed(&area));
    EXPECT_FALSE(isSlimScrollBar(*area.verticalScrollBar()));
}

} // namespace
