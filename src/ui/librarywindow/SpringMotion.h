#pragma once

#include "ui/kit/Spring.h"

#include <QObject>
#include <QTimer>

#include <chrono>

class BreathingTicker;
class Clock;
class QWidget;

// A value that follows its target along a spring, timed by the clock and stepped by a frame
// timer while it moves. Under reduced motion it jumps. Main thread only.
class SpringMotion : public QObject
{
    Q_OBJECT

public:
    SpringMotion(Clock &clock, const BreathingTicker &ticker, qreal value,
                 QObject *parent = nullptr);

    // Where the value stands now on the clock.
    qreal value() const;
    qreal target() const { return m_target; }
    bool isMoving() const;

    // Sets off from where the value stands towards the target.
    template<const Spring &spring> void moveTo(qreal target)
    {
        start(target, spring, std::chrono::milliseconds(springDurationMs<spring>()));
    }
    // Stands at the target at once.
    void jumpTo(qreal target);

    // Fades a widget; at full opacity it drops the effect, so that it paints as usual.
    static void fade(QWidget *widget, qreal opacity);

signals:
    // At every frame while moving, then once more at the target.
    void moved(qreal value);
    void arrived();

private:
    void start(qreal target, const Spring &spring, std::chrono::milliseconds duration);
    void frame();
    std::chrono::milliseconds elapsed() const;

    Clock &m_clock;
    const BreathingTicker &m_ticker;
    qreal m_from;
    qreal m_target;
    Spring m_spring{1, 1};
    std::chrono::milliseconds m_duration{0};
    std::chrono::steady_clock::time_point m_startedAt;
    QTimer m_frames;
};
