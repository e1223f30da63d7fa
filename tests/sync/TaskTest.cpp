#include "sync/Task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

template<typename Condition> bool processEventsUntil(Condition condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

Task<int> addLater(int a, int b, QList<QString> &trace)
{
    trace.append(QStringLiteral("start"));
    co_await timerFuture(1ms);
    trace.append(QStringLiteral("after timer"));
    co_return a + b;
}

Task<int> twice(QList<QString> &trace)
{
    const int first = co_await addLater(1, 2, trace);
    const int second = co_await addLater(first, 10, trace);
    co_return second;
}

Task<void> failing()
{
    co_await timerFuture(1ms);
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
    EXPECT_EQ(trace, QList<QString>{QStringLiteral("start")})
        << "runs eagerly up to its first wait";
    EXPECT_FALSE(result.isFinished());
    ASSERT_TRUE(processEventsUntil([&] { return result.isFinished(); }));
    EXPECT_EQ(result.result(), 13);
    EXPECT_EQ(trace.size(), 4);
}

TEST(Task, ExceptionsTravelToTheAwaiter)
{
    const QFuture<QString> caught = catching().future();
    ASSERT_TRUE(processEventsUntil([&] { return caught.isFinished(); }));
    EXPECT_EQ(caught.result(), QStringLiteral("boom"));

    QFuture<void> failed = failing().future();
    ASSERT_TRUE(processEventsUntil([&] { return failed.isFinished(); }));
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
    std::thread([&promise] {
        promise.addResult(1);
        promise.finish();
    }).join();
    ASSERT_TRUE(processEventsUntil([&] { return done.isFinished(); }));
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
    promise.future().cancel();
    promise.finish();
    ASSERT_TRUE(processEventsUntil([&] { return result.isFinished(); }));
    EXPECT_TRUE(result.result());
}

} // namespace
