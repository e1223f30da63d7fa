/*
 * Samples the theme's springs and easing curves numerically. The settle curve must rise without
 * ever falling or passing 1, and lift must peak above 1 and return to within a thousandth of 1.
 * settlingTime must mark when a spring first comes within a thousandth of rest, and easeInOut must
 * mirror itself about its midpoint.
 */
#include "ui/kit/Theme.h"

#include <gtest/gtest.h>

namespace {

TEST(Spring, SettleNeverOvershoots)
{
    const QEasingCurve curve = springCurve<Theme::Motion::settle>();
    qreal previous = 0;
    for (int i = 0; i <= 1000; ++i) {
        const qreal value = curve.valueForProgress(i / 1000.0);
        EXPECT_LE(value, 1.0);
        EXPECT_GE(value, previous);
        previous = value;
    }
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1.0);
}

TEST(Spring, LiftOvershootsAndComesBack)
{
    const Spring &lift = Theme::Motion::lift;
    qreal peak = 0;
    for (qreal t = 0; t < lift.settlingTime(); t += 0.001)
        peak = std::max(peak, lift.value(t));
    EXPECT_GT(peak, 1.0);
    EXPECT_NEAR(lift.value(lift.settlingTime()), 1.0, 0.001);
}

TEST(Spring, LastsUntilWithinOneThousandth)
{
    const Spring &settle = Theme::Motion::settle;
    const qreal end = settle.settlingTime();
    EXPECT_LE(1 - settle.value(end), 0.001);
    // A point 0.01 earlier must still be outside the tolerance, so settlingTime is the first
    // settled moment rather than just any late one.
    EXPECT_GT(1 - settle.value(end - 0.01), 0.001);
}

TEST(Spring, EaseInOutIsSymmetric)
{
    const QEasingCurve curve = easeInOut();
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.5, 0.001);
    EXPECT_NEAR(curve.valueForProgress(0.25) + curve.valueForProgress(0.75), 1.0, 0.001);
    EXPECT_LT(curve.valueForProgress(0.1), 0.1);
}

} // namespace
