#pragma once

#include "fakes/ManualClock.h"

#include <QTimer>

#include <chrono>

// Moves a manual clock from the test thread's event loop, a hundred times as fast as real
// time, so code waiting on it in another thread sees its pauses, pings and back-offs pass in
// order while the test waits for an outcome.
class ClockRunner
{
public:
    static constexpr std::chrono::milliseconds tick{1};
    static constexpr std::chrono::milliseconds step{100};

    explicit ClockRunner(ManualClock &clock)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [&clock] { clock.advance(step); });
        m_timer.start(tick);
    }

private:
    QTimer m_timer;
};
