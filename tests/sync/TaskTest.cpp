/*
 * Tests the Task<T> coroutine type and its future() bridge to QFuture. A Task runs at once up to
 * its first suspension, and its result or exception reaches both awaiting coroutines and the
 * QFuture. Awaiting a QFuture that is completed on another thread resumes on the awaiting thread,
 * and a canceled future surfaces as FutureCanceled. When the QObject that owns a waiting member
 * coroutine is destroyed, its frames are destroyed and its future ends canceled. The tests wait
 * with eventually on each future.
 */
#include "sync/Task.h"

#include "base/Clock.h"
#include "common/Eventually.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// Records "start" before suspending on a 1 ms sleep and "after timer" once resumed.
Task<int> addLater(int a, int b, QList<QString> &trace)
{
    trace.append(QStringLiteral("start"));
    co_await SystemClock::shared().sleep(1ms);
    trace.append(QStringLiteral("after timer"));
    co_return a + b;
}

Task<int> twice(QList<QString> &trace)
{
    // 1 + 2 gives 3, then 3 + 10 gives 13. Two calls give a trace of four entries: start, after
    // timer, start, after timer.
    const int first = co_await addLater(1, 2, trace);
    const int second = co_await addLater(first, 10, trace);
    co_return second;
}

Task<void> failing()
{
    co_await SystemClock::shared().sleep(1ms);
    // The throw comes after a suspension, so the exception has to cross an asynchronous resume.
    throw std::runtime_error("boom");
}

Task<QString> catching()
{
    try {
        co_await failing();
    } catch (const std::runtime_error &error) {
        co_return QString::fromLatin1(error.what());
    }
    co_return QString();
}

TEST(Task, AwaitsInOrderWithoutBlockingTheThread)
{
    QList<QString> trace;
    const QFuture<int> result = twice(trace).future();
    // Only the first addLater has run, up to its sleep.
    EXPECT_EQ(trace, QList<QString>{QStringLiteral("start")})
        << "runs eagerly up to its first wait";
    EXPECT_FALSE(result.isFinished());
    ASSERT_TRUE(eventually([&] { return result.isFinished(); }));
    EXPECT_EQ(result.result(), 13);
    EXPECT_EQ(trace.size(), 4);
}

TEST(Task, ExceptionsTravelToTheAwaiter)
{
    const QFuture<QString> caught = catching().future();
    ASSERT_TRUE(eventually([&] { return caught.isFinished(); }));
    EXPECT_EQ(caught.result(), QStringLiteral("boom"));

    QFuture<void> failed = failing().future();
    ASSERT_TRUE(eventually([&] { return failed.isFinished(); }));
    // The stored exception is rethrown by waitForFinished.
    EXPECT_THROW(failed.waitForFinished(), std::runtime_error);
}

TEST(Task, ResumesOnTheAwaitingThread)
{
    QPromise<int> promise;
    promise.start();
    QThread *const self = QThread::currentThread();
    bool sameThread = false;
    auto waiter = [&]() -> Task<void> {
        co_await promise.future();
        sameThread = QThread::currentThread() == self;
    };
    const QFuture<void> done = waiter().future();
    // The result is set on another thread, and that thread is joined before the event loop runs,
    // so the resume has to be delivered back to this thread.
    std::thread([&promise] {
        promise.addResult(1);
        promise.finish();
    }).join();
    ASSERT_TRUE(eventually([&] { return done.isFinished(); }));
    EXPECT_TRUE(sameThread);
}

TEST(Task, CanceledFutureThrowsWhenAwaited)
{
    QPromise<int> promise;
    promise.start();
    auto waiter = [&]() -> Task<bool> {
        try {
            co_await promise.future();
        } catch (const FutureCanceled &) {
            co_return true;
        }
        co_return false;
    };
    const QFuture<bool> result = waiter().future();
    // Canceling before finishing makes the awaiting coroutine see cancellation rather than a
    // result.
    promise.future().cancel();
    promise.finish();
    ASSERT_TRUE(eventually([&] { return result.isFinished(); }));
    EXPECT_TRUE(result.result());
}

// Counts how many of its kind are alive, to see a coroutine's frame go.
struct Tracked
{
    explicit Tracked(int &alive)
        : alive(alive)
    {
        ++alive;
    }
    ~Tracked() { --alive; }
    int &alive;
};

class Owner : public QObject
{
public:
    // Holds one Tracked in its frame, so the nesting in waitTwice brings alive to 2 while both are
    // suspended.
    Task<void> waitFor(QFuture<void> future, int &alive, bool &resumed)
    {
        const Tracked local(alive);
        co_await future;
        resumed = true;
    }
    Task<void> waitTwice(QFuture<void> future, int &alive, bool &resumed)
    {
        const Tracked local(alive);
        co_await waitFor(future, alive, resumed);
        resumed = true;
    }
};

TEST(Task, OwnerDestroyedWhileItsCoroutinesWaitDestroysThem)
{
    // Whether the awaited future never ends, or has ended but the coroutine has not resumed
    // yet, the owner's end is the coroutine's end.
    for (const bool futureEnds : {false, true}) {
        QPromise<void> promise;
        promise.start();
        int alive = 0;
        bool resumed = false;
        auto owner = std::make_unique<Owner>();
        const QFuture<void> outer = owner->waitTwice(promise.future(), alive, resumed).future();
        EXPECT_EQ(alive, 2);
        if (futureEnds)
            promise.finish();
        // Destroying the owner must free both frames at once, before any event runs.
        owner.reset();
        EXPECT_EQ(alive, 0) << futureEnds;
        // Gives any queued resumption a chance to run; none may, since the frames are gone.
        QCoreApplication::processEvents();
        EXPECT_FALSE(resumed) << futureEnds;
        EXPECT_TRUE(outer.isFinished() && outer.isCanceled()) << futureEnds;
    }
}

TEST(Task, CoroutineOfALivingOwnerResumes)
{
    QPromise<void> promise;
    promise.start();
    int alive = 0;
    bool resumed = false;
    Owner owner;
    const QFuture<void> done = owner.waitTwice(promise.future(), alive, resumed).future();
    promise.finish();
    ASSERT_TRUE(eventually([&] { return done.isFinished(); }));
    EXPECT_TRUE(resumed);
    // Both frames finished normally, so their Tracked objects are gone.
    EXPECT_EQ(alive, 0);
}

Task<void> waitUnowned(QFuture<void> future, std::atomic<int> &alive)
{
    ++alive;
    // Decrements whenever the frame is destroyed, whether it finished or not.
    const auto release = qScopeGuard([&alive] { --alive; });
    co_await future;
}

TEST(Task, CoroutineWithoutOwnerEndsWithItsThread)
{
    QPromise<void> promise;
    promise.start();
    std::atomic<int> alive = 0;
    // The promise is never finished and the returned Task is dropped. alive returning to 0 after
    // the thread ends shows the frame did not outlive it.
    QThread *const thread = QThread::create([&] { waitUnowned(promise.future(), alive); });
    thread->start();
    ASSERT_TRUE(thread->wait(5000));
    delete thread;
    EXPECT_EQ(alive, 0);
}

} // namespace
