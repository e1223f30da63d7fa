#pragma once

#include "base/Clock.h"

#include <QObject>

// Real time whose waits count the time the computer sleeps: each wait is a timer on the
// boot-time clock, so a 12-hour wait spans a night asleep and one due during sleep fires on
// waking (timers of the monotonic clock stop while the computer sleeps). Waits run on the
// thread the clock lives on; destroying the clock drops those still pending.
class BootSyncClock final : public Clock
{
public:
    BootSyncClock();
    ~BootSyncClock() override;

    QDateTime now() const override;
    std::chrono::steady_clock::time_point monotonic() const override;
    std::unique_ptr<Wait> after(std::chrono::milliseconds delay,
                                std::function<void()> action) override;

private:
    QObject m_timers; // parent of the pending timers
};
