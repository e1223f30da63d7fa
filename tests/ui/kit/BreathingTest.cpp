/*
 * Checks Breathing's opacity over time and how BreathingTicker decides to run. Opacity falls from
 * 1.0 to 0.35 over the first 1200 ms after a piece comes on screen and rises back by 2400 ms; with
 * reduced motion it stays at 0.7. The ticker counts pulsing pieces that are shown and ticks only
 * while that count is above zero and motion is allowed. A ManualClock drives time, so each piece's
 * phase can be set exactly.
 */
#include "ui/kit/Breathing.h"

#include "fakes/ManualClock.h"
#include "ui/clipkit/ShelfTab.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/SkeletonLine.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct OpacityCase
{
    // Time since the piece came on screen.
    std::chrono::milliseconds since;
    bool reduceMotion;
    qreal opacity;
};

void PrintTo(const OpacityCase &c, std::ostream *out)
{
    *out << c.since.count() << " ms" << (c.reduceMotion ? " reduced" : "");
}

class BreathingOpacity : public testing::TestWithParam<OpacityCase>
{};

TEST_P(BreathingOpacity, SwingsBetweenFullAndAThird)
{
    const OpacityCase &c = GetParam();
    EXPECT_NEAR(Breathing::opacityAt(c.since, c.reduceMotion), c.opacity, 0.001);
}

// The 600 ms and 1800 ms points land halfway between 1.0 and 0.35, at 0.675. 3600 ms is one and a
// half swings, so it is back at 0.35.
INSTANTIATE_TEST_SUITE_P(
    Pulse, BreathingOpacity,
    testing::Values(OpacityCase{0ms, false, 1.0}, OpacityCase{600ms, false, 0.675},
                    OpacityCase{1200ms, false, 0.35}, OpacityCase{1800ms, false, 0.675},
                    OpacityCase{2400ms, false, 1.0}, OpacityCase{3600ms, false, 0.35},
                    OpacityCase{0ms, true, 0.7}, OpacityCase{1200ms, true, 0.7}));

TEST(Breathing, OneTickerRunsWhileAPieceIsShownAndMotionIsAllowed)
{
    ManualClock clock;
    BreathingTicker ticker(clock);
    QWidget window;
    auto *line = new SkeletonLine(80, &window, &ticker);
    new ShelfTab(std::nullopt, true, ShelfTab::Style::Mark, &window, &ticker);
    // A filed tab does not pulse, so it asks for no repaints.
    new ShelfTab(Collection::Read, false, ShelfTab::Style::Mark, &window, &ticker);
    EXPECT_FALSE(ticker.isTicking());

    window.show();
    // The two active pieces are the skeleton line and the tab with no collection; the filed tab
    // does not count.
    EXPECT_EQ(ticker.activeCount(), 2);
    EXPECT_TRUE(ticker.isTicking());

    ticker.setReduceMotion(true);
    EXPECT_FALSE(ticker.isTicking());
    ticker.setReduceMotion(false);

    // Hiding one piece lowers the count, and hiding the window removes the rest and stops the
    // ticking.
    line->hide();
    EXPECT_EQ(ticker.activeCount(), 1);
    window.hide();
    EXPECT_EQ(ticker.activeCount(), 0);
    EXPECT_FALSE(ticker.isTicking());
}

TEST(Breathing, EachPieceSwingsFromWhenItCameOnScreen)
{
    ManualClock clock;
    BreathingTicker ticker(clock);
    QWidget first;
    QWidget second;
    Breathing early(&first, &ticker);
    Breathing late(&second, &ticker);
    first.show();
    clock.advance(1200ms);
    second.show();
    // The first piece has run 1200 ms, the bottom of its swing, while the second has just appeared
    // and is at full opacity.
    EXPECT_NEAR(early.opacity(), 0.35, 0.001);
    EXPECT_NEAR(late.opacity(), 1.0, 0.001);
    ticker.setReduceMotion(true);
    EXPECT_NEAR(early.opacity(), 0.7, 0.001);
    EXPECT_NEAR(late.opacity(), 0.7, 0.001);
}

} // namespace
