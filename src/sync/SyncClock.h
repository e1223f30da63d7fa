#pragma once

#include <QFuture>

#include <chrono>

// Where the sync engine's waits come from: the loop's interval, the pause after a pass, the
// listener's pings and back-off. Tests give one that does not make them wait.
class SyncClock
{
public:
    virtual ~SyncClock() = default;
    // A future that finishes after the duration, on the calling thread's event loop.
    virtual QFuture<void> sleep(std::chrono::milliseconds duration) = 0;
};

// Real time, on a monotonic clock.
class SteadySyncClock : public SyncClock
{
public:
    QFuture<void> sleep(std::chrono::milliseconds duration) override;
};
