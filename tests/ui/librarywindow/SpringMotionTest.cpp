/*
 * Tests SpringMotion, which moves from 0 toward a target as the manual clock advances through a
 * BreathingTicker. It turns from wherever it stands when given a new target, signals arrived once
 * it lands and stops moving, and jumps straight to the target when motion is reduced.
 */
#include "ui/librarywindow/SpringMotion.h"

#include "common/Eventually.h"
#include "fakes/ManualClock.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/Theme.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class SpringMotionTest : public testing::Test
{
public:
    ManualClock clock;
    BreathingTicker ticker{clock};
    SpringMotion motion{clock, ticker, 0};
    QSignalSpy arrived{&motion, &SpringMotion::arrived};
};

TEST_F(SpringMotionTest, MovesOnTheClockAndATurnSetsOffFromWhereItStands)
{
    motion.moveTo<Theme::Motion::settle>(10);
    EXPECT_EQ(motion.value(), 0);
    EXPECT_TRUE(motion.isMoving());
    // After 100 ms the value must lie strictly between the start and the target.
    clock.advance(100ms);
    const qreal caught = motion.value();
    EXPECT_GT(caught, 0);
    EXPECT_LT(caught, 10);

    // The new target does not move the value at once; the turn starts from the caught value.
    motion.moveTo<Theme::Motion::settle>(0);
    EXPECT_EQ(motion.value(), caught);
    // Two seconds is long enough for the spring to land exactly on 0.
    clock.advance(2s);
    EXPECT_EQ(motion.value(), 0);
    EXPECT_TRUE(eventually([&] { return arrived.count() == 1; }));
    EXPECT_FALSE(motion.isMoving());
}

TEST_F(SpringMotionTest, JumpsUnderReducedMotion)
{
    ticker.setReduceMotion(true);
    motion.moveTo<Theme::Motion::settle>(5);
    EXPECT_EQ(motion.value(), 5);
    EXPECT_FALSE(motion.isMoving());
    EXPECT_EQ(arrived.count(), 1);
}

} // namespace
