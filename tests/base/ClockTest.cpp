/*
 * Tests ManualClock, whose time moves only when advance is called, and sleep futures on it and on
 * SystemClock. Waits registered with after fire in due-time order once advance carries the clock
 * to them, and dropping a wait's handle keeps it from firing.
 */
#include "base/Clock.h"

#include "common/Eventually.h"
#include "fakes/ManualClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ManualClockTest, WaitsFireInOrderAsTheClockPassesThem)
{
    ManualClock clock;
    QStringList fired;
    // The waits are registered out of order, so the firing order checks due times rather than
    // registration.
    auto late = clock.after(2s, [&] { fired << "late"; });
    auto early = clock.after(1s, [&] { fired << "early"; });
    auto cancelled = clock.after(1500ms, [&] { fired << "cancelled"; });
    // Resetting the handle cancels the 1.5 s wait, so it never fires and no wait is left pending
    // at the end.
    cancelled.reset();

    // 1999 ms passes only the 1 s wait; the 2 s wait fires on the next millisecond, so a wait
    // fires when the clock reaches its time exactly.
    clock.advance(1999ms);
    EXPECT_EQ(fired, QStringList{"early"});
    clock.advance(1ms);
    EXPECT_EQ(fired, (QStringList{"early", "late"}));
    EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST(ManualClockTest, WallClockAndMonotonicReadingMoveTogether)
{
    ManualClock clock;
    const QDateTime start = clock.now();
    const auto before = clock.monotonic();
    clock.advance(90s);
    EXPECT_EQ(start.secsTo(clock.now()), 90);
    EXPECT_EQ(clock.monotonic() - before, 90s);
}

TEST(ClockTest, SleepFinishesWhenItsTimeHasPassed)
{
    ManualClock clock;
    QFuture<void> sleeping = clock.sleep(60s);
    clock.advance(59s);
    EXPECT_FALSE(sleeping.isFinished());
    clock.advance(1s);
    EXPECT_TRUE(sleeping.isFinished());
    EXPECT_FALSE(sleeping.isCanceled());
}

TEST(ClockTest, SleepOnAClockThatGoesAwayIsCanceled)
{
    QFuture<void> sleeping;
    {
        ManualClock clock;
        sleeping = clock.sleep(1s);
    }
    // Destroying the clock settles its outstanding sleep as canceled instead of leaving it
    // pending.
    EXPECT_TRUE(sleeping.isFinished());
    EXPECT_TRUE(sleeping.isCanceled());
}

TEST(SystemClockTest, SleepFinishesOnTheEventLoop)
{
    QFuture<void> sleeping = SystemClock::shared().sleep(5ms);
    EXPECT_TRUE(eventually([&] { return sleeping.isFinished(); }, 5000));
    EXPECT_FALSE(sleeping.isCanceled());
}
