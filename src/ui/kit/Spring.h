#pragma once

#include <QEasingCurve>

// A spring in the desktop's terms: the period of the undamped oscillation in seconds and
// the share of critical damping. It starts at rest and moves from 0 to its target 1.
struct Spring
{
    qreal response;
    qreal dampingFraction;

    // Where the spring stands after the time in seconds.
    qreal value(qreal seconds) const;
    // How long until it stays within 0.1 % of its target for good.
    qreal settlingTime() const;
    int durationMs() const;
};

// The spring as an easing curve over its settling time. QEasingCurve takes a plain
// function, so each spring gets its own instantiation, which keeps its settling time.
template<const Spring &spring> QEasingCurve springCurve()
{
    QEasingCurve curve;
    curve.setCustomType([](qreal progress) {
        static const qreal length = spring.settlingTime();
        return progress >= 1 ? 1.0 : spring.value(progress * length);
    });
    return curve;
}

// The spring's settling time in milliseconds, worked out once: finding it steps through the
// whole motion, and every card or tab made asks for it.
template<const Spring &spring> int springDurationMs()
{
    static const int duration = spring.durationMs();
    return duration;
}

// The desktop's ease-in-out: the cubic Bézier (0.42, 0, 0.58, 1).
QEasingCurve easeInOut();
// The desktop's ease-out: the cubic Bézier (0, 0, 0.58, 1).
QEasingCurve easeOut();
