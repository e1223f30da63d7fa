/*
 * Moves a value from where it stands towards a target along a spring curve. start records the
 * start time and the from and target values, and a 16 ms precise timer calls frame, which emits
 * the value read off the clock until the duration has passed and then settles at the target
 * through jumpTo. Because value works from elapsed time rather than counting frames, a late timer
 * tick does not stretch the motion. Under reduced motion start goes straight to jumpTo. fade maps
 * such a value onto a widget's opacity effect.
 */
#include "ui/librarywindow/SpringMotion.h"

#include "base/Clock.h"
#include "ui/kit/BreathingTicker.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace {

constexpr std::chrono::milliseconds frameInterval(16);

} // namespace

SpringMotion::SpringMotion(Clock &clock, const BreathingTicker &ticker, qreal value,
                           QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_ticker(ticker)
    , m_from(value)
    , m_target(value)
{
    m_frames.setInterval(frameInterval);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &SpringMotion::frame);
}

std::chrono::milliseconds SpringMotion::elapsed() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.monotonic() - m_startedAt);
}

bool SpringMotion::isMoving() const
{
    // Both checks are needed: once jumpTo stops the timer, value reports the target even if time
    // remains.
    return m_frames.isActive() && elapsed() < m_duration;
}

qreal SpringMotion::value() const
{
    if (!isMoving())
        return m_target;
    const qreal seconds = std::chrono::duration<qreal>(elapsed()).count();
    // Interpolates by the spring's progress, e.g. from 0.2 to 1 with progress 0.5 gives 0.6.
    return m_from + (m_target - m_from) * m_spring.value(seconds);
}

void SpringMotion::start(qreal target, const Spring &spring, std::chrono::milliseconds duration)
{
    if (m_ticker.reduceMotion()) {
        jumpTo(target);
        return;
    }
    // An unchanged target leaves a running motion as it is, so repeated calls do not restart the
    // spring.
    if (target == m_target)
        return;
    // Read before the fields below are overwritten, so a redirected motion sets off from where it
    // stands without a jump.
    m_from = value();
    m_target = target;
    m_spring = spring;
    m_duration = duration;
    m_startedAt = m_clock.monotonic();
    m_frames.start();
    emit moved(m_from);
}

void SpringMotion::jumpTo(qreal target)
{
    m_frames.stop();
    m_from = target;
    m_target = target;
    emit moved(target);
    emit arrived();
}

void SpringMotion::frame()
{
    if (isMoving()) {
        emit moved(value());
        return;
    }
    // The final frame lands exactly on the target, stops the timer and emits arrived.
    jumpTo(m_target);
}

void SpringMotion::fade(QWidget *widget, qreal opacity)
{
    // At 1 or above the effect is removed; below it, one effect is made and reused, with negative
    // opacities clamped to 0.
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::max<qreal>(opacity, 0));
}

#include "moc_SpringMotion.cpp"
