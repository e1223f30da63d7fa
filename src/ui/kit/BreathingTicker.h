#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>

class Breathing;
class Clock;

// The one timer behind every pulsing piece on screen: while any is shown and motion is
// allowed it repaints them all a few dozen times a second; otherwise it sleeps.
class BreathingTicker : public QObject
{
    Q_OBJECT

public:
    explicit BreathingTicker(Clock &clock, QObject *parent = nullptr);

    // The application's ticker, on the system clock.
    static BreathingTicker &shared();

    std::chrono::steady_clock::time_point now() const;
    bool reduceMotion() const;
    // Under reduce motion every piece stands still at its steady opacity.
    void setReduceMotion(bool reduce);

    void add(Breathing *piece);
    void remove(Breathing *piece);
    qsizetype activeCount() const;
    bool isTicking() const;

signals:
    void reduceMotionChanged(bool reduce);

private:
    void tick();
    void updateTimer();

    Clock &m_clock;
    QTimer m_timer;
    QList<Breathing *> m_pieces;
    bool m_reduceMotion = false;
};
