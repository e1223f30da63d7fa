/*
 * Keeps the registered pieces and one 33 ms precise timer that repaints each piece's host at every
 * timeout. The timer runs only while the list is non-empty and motion is not reduced, and add,
 * remove and setReduceMotion each recheck that. Time comes from the given Clock's monotonic
 * reading.
 */
#include "ui/kit/BreathingTicker.h"

#include "base/Clock.h"
#include "ui/kit/Breathing.h"

#include <QWidget>

namespace {

// About 30 frames a second: smooth for a swing that takes 1.2 s each way.
constexpr std::chrono::milliseconds frame(33);

} // namespace

BreathingTicker::BreathingTicker(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    m_timer.setInterval(frame);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &BreathingTicker::tick);
}

BreathingTicker &BreathingTicker::shared()
{
    // A function-local static, built on first use and lasting to program exit.
    static BreathingTicker ticker(SystemClock::shared());
    return ticker;
}

std::chrono::steady_clock::time_point BreathingTicker::now() const
{
    return m_clock.monotonic();
}

bool BreathingTicker::reduceMotion() const
{
    return m_reduceMotion;
}

void BreathingTicker::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    updateTimer();
    // One repaint now, so pieces switch to or from their steady opacity even when the timer has
    // just stopped.
    tick();
    emit reduceMotionChanged(reduce);
}

void BreathingTicker::add(Breathing *piece)
{
    // Duplicates are ignored, so a single remove always takes a piece out.
    if (!m_pieces.contains(piece))
        m_pieces.append(piece);
    updateTimer();
}

void BreathingTicker::remove(Breathing *piece)
{
    m_pieces.removeAll(piece);
    updateTimer();
}

qsizetype BreathingTicker::activeCount() const
{
    return m_pieces.size();
}

bool BreathingTicker::isTicking() const
{
    return m_timer.isActive();
}

void BreathingTicker::tick()
{
    // as_const keeps the shared list from detaching during the loop.
    for (Breathing *piece : std::as_const(m_pieces))
        piece->host()->update();
}

void BreathingTicker::updateTimer()
{
    if (!m_pieces.isEmpty() && !m_reduceMotion)
        m_timer.start();
    else
        m_timer.stop();
}

#include "moc_BreathingTicker.cpp"
