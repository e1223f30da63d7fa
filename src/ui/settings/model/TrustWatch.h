#pragma once

#include "base/Clock.h"

#include <QObject>

#include <functional>
#include <memory>

// Whether keystrokes may be typed for the user, asked again every second while the answer
// is no and someone watches; once it is yes, no more questions. Main thread.
class TrustWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds interval{1000};

    TrustWatch(std::function<bool()> trusted, Clock &clock, QObject *parent = nullptr);

    bool isTrusted() const { return m_trusted; }
    bool isWatching() const { return m_wait != nullptr; }

    void start();
    void stop();
    // Asks at once, as the button beside the answer does.
    void check();

signals:
    void trustedChanged(bool trusted);

private:
    void schedule();

    std::function<bool()> m_ask;
    Clock &m_clock;
    bool m_trusted;
    std::unique_ptr<Clock::Wait> m_wait;
};
