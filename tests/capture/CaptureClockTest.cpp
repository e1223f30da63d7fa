/*
 * Checks SteadyCaptureClock on Qt's event loop: a wait dropped at once never runs, and an action
 * may drop its own handle while it runs.
 */
#include "capture/CaptureClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Spins the event loop in 10 ms slices until the condition holds or 10 s pass, then checks the
// condition once more.
bool processEventsUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(10'000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

TEST(SteadyCaptureClock, RunsAPendingWaitAndNeverACancelledOne)
{
    SteadyCaptureClock clock;
    bool cancelledRan = false;
    bool ran = false;
    // Dropping the returned Wait at once cancels it before its 1 ms elapses.
    clock.after(1ms, [&cancelledRan] { cancelledRan = true; }).reset();
    std::unique_ptr<CaptureClock::Wait> wait;
    // An action may drop the very wait that runs it, as a timed resume does.
    wait = clock.after(5ms, [&] {
        wait.reset();
        ran = true;
    });

    EXPECT_TRUE(processEventsUntil([&ran] { return ran; }));
    EXPECT_FALSE(cancelledRan);
}

} // namespace
