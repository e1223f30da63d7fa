/*
 * Exercises BootSyncClock's two services: after() schedules an action held by the returned Wait,
 * and sleep() hands back a QFuture. eventually() drives the event loop until each result shows.
 */
#include "base/BootSyncClock.h"

#include "SkillScreenFixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(BootSyncClockTest, ShortWaitEndsAndASleepFinishes)
{
    BootSyncClock clock;
    QElapsedTimer elapsed;
    elapsed.start();
    int ran = 0;
    // The Wait is kept in a variable to the end of the test; the second test shows that dropping
    // one stops its action.
    const auto wait = clock.after(30ms, [&] { ++ran; });
    const QFuture<void> sleep = clock.sleep(0ms);
    ASSERT_TRUE(eventually([&] { return ran == 1 && sleep.isFinished(); }, 5000));
    EXPECT_GE(elapsed.elapsed(), 30);
    EXPECT_FALSE(sleep.isCanceled());
    // One more event-loop pass shows the action fired once and is not repeated.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
}

TEST(BootSyncClockTest, CancelledWaitNeverRunsAndAGoneClockCancelsItsSleeps)
{
    int ran = 0;
    QFuture<void> sleep;
    {
        BootSyncClock clock;
        auto cancelled = clock.after(10ms, [&] { ++ran; });
        cancelled.reset();
        const auto kept = clock.after(20ms, [&] { ++ran; });
        ASSERT_TRUE(eventually([&] { return ran == 1; }, 5000));
        // A one-hour sleep can only end when the clock is destroyed at the closing brace, and the
        // checks below see that as cancelled.
        sleep = clock.sleep(std::chrono::hours(1));
    }
    ASSERT_TRUE(eventually([&] { return sleep.isFinished(); }, 5000));
    EXPECT_TRUE(sleep.isCanceled());
    EXPECT_EQ(ran, 1);
}

TEST(BootSyncClockTest, AnActionMayCancelTheWaitThatRunsIt)
{
    BootSyncClock clock;
    std::unique_ptr<Clock::Wait> wait;
    int ran = 0;
    // The action drops its own Wait while it runs; the test then expects the handle to be empty
    // and nothing to crash.
    wait = clock.after(1ms, [&] {
        ++ran;
        wait.reset();
    });
    ASSERT_TRUE(eventually([&] { return ran == 1; }, 5000));
    EXPECT_EQ(wait, nullptr);
}

} // namespace
