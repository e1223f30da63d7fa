/*
 * Gives a damped spring's step response from 0 towards 1, for a period and damping fraction.
 * Sampling that response finds when it stays within 0.001 of 1, and that time is given in
 * milliseconds for an animation. Two free functions give cubic Bezier easing curves.
 */
#include "ui/kit/Spring.h"

#include <QPointF>

#include <cmath>
#include <numbers>

namespace {

constexpr qreal settleTolerance = 0.001;
constexpr qreal step = 0.0005;
// A spring far from settled after this long is cut off: nothing here animates longer.
constexpr qreal longest = 10.0;

} // namespace

qreal Spring::value(qreal seconds) const
{
    if (seconds <= 0)
        return 0;
    // Angular frequency from the period: a response of 0.5 s gives about 12.57 rad/s.
    const qreal omega = 2 * std::numbers::pi / response;
    const qreal zeta = dampingFraction;
    qreal offset = 0;
    // Underdamped: a decaying oscillation that overshoots past 1.
    if (zeta < 1) {
        const qreal damped = omega * std::sqrt(1 - zeta * zeta);
        offset = std::exp(-zeta * omega * seconds) *
                 (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
    } else if (zeta == 1) {
        // Critically damped: the fastest approach without overshoot.
        offset = std::exp(-omega * seconds) * (1 + omega * seconds);
    } else {
        // Overdamped: two real decay rates, combined so that the offset starts at 1 with zero
        // slope.
        const qreal root = omega * std::sqrt(zeta * zeta - 1);
        const qreal fast = -zeta * omega - root;
        const qreal slow = -zeta * omega + root;
        offset =
            (fast * std::exp(slow * seconds) - slow * std::exp(fast * seconds)) / (fast - slow);
    }
    return 1 - offset;
}

qreal Spring::settlingTime() const
{
    qreal lastOutside = 0;
    // The whole 10 s is scanned in 0.0005 s steps, about 20000 samples, keeping the last time
    // outside the tolerance, so a late overshoot still counts.
    for (qreal t = 0; t <= longest; t += step) {
        if (std::abs(1 - value(t)) > settleTolerance)
            lastOutside = t;
    }
    // One step past the last sample outside the tolerance, capped at 10 s.
    return std::min(lastOutside + step, longest);
}

int Spring::durationMs() const
{
    // Rounded up, so 0.3502 s gives 351 ms.
    return int(std::ceil(settlingTime() * 1000));
}

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // From (0,0) to (1,1) with mirrored handles, so the curve eases at both ends.
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The first handle sits on the start point, unlike in easeInOut, so only the end slows.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}
