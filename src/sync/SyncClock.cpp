/*
 * Real-time sleeps come from timerFuture, given the duration unchanged.
 */
#include "sync/SyncClock.h"

#include "sync/Task.h"

QFuture<void> SteadySyncClock::sleep(std::chrono::milliseconds duration)
{
    return timerFuture(duration);
}
