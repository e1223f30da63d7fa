#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <stdexcept>

// Coroutines over QFuture, for code that runs on one thread's event loop: a function that
// returns Task<T> may co_await a QFuture or another Task, and resumes on the thread that
// awaited, from its event loop. While it waits, the thread serves everything else, so an
// object whose operations are such coroutines is a serial executor without nested loops.

class FutureCanceled : public std::runtime_error
{
public:
    FutureCanceled()
        : std::runtime_error("the operation was canceled")
    {}
};

namespace TaskDetail {

// An object living on the calling thread, to queue resumptions to.
QObject *resumeContext();

template<typename T> T takeResult(QFuture<T> &future)
{
    future.waitForFinished(); // rethrows the exception the future failed with
    if (future.isCanceled() || future.resultCount() == 0) {
        if constexpr (std::is_void_v<T>) {
            if (future.isCanceled())
                throw FutureCanceled();
            return;
        } else {
            throw FutureCanceled();
        }
    }
    if constexpr (!std::is_void_v<T>)
        return future.takeResult();
}

template<typename T> struct FutureAwaiter
{
    QFuture<T> future;

    bool await_ready() const { return future.isFinished(); }
    // A watcher reports the end through the event loop, so the waiting coroutine never
    // resumes inside whatever finished the future.
    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto *watcher = new QFutureWatcher<T>(resumeContext());
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, waiting] {
            watcher->deleteLater();
            waiting.resume();
        });
        watcher->setFuture(future);
    }
    T await_resume() { return takeResult(future); }
};

template<typename T> struct PromiseBase
{
    QPromise<T> promise;

    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception()
    {
        promise.setException(std::current_exception());
        promise.finish();
    }
};

} // namespace TaskDetail

template<typename T = void> class Task
{
public:
    using ValueType = T;

    struct promise_type : TaskDetail::PromiseBase<T>
    {
        Task get_return_object()
        {
            this->promise.start();
            return Task(this->promise.future());
        }
        void return_value(T value)
        {
            this->promise.addResult(std::move(value));
            this->promise.finish();
        }
    };

    QFuture<T> future() const { return m_future; }
    auto operator co_await() const { return TaskDetail::FutureAwaiter<T>{m_future}; }

private:
    explicit Task(QFuture<T> future)
        : m_future(std::move(future))
    {}

    QFuture<T> m_future;
};

template<> class Task<void>
{
public:
    using ValueType = void;

    struct promise_type : TaskDetail::PromiseBase<void>
    {
        Task get_return_object()
        {
            promise.start();
            return Task(promise.future());
        }
        void return_void() { promise.finish(); }
    };

    QFuture<void> future() const { return m_future; }
    auto operator co_await() const { return TaskDetail::FutureAwaiter<void>{m_future}; }

private:
    explicit Task(QFuture<void> future)
        : m_future(std::move(future))
    {}

    QFuture<void> m_future;
};

template<typename T> auto operator co_await(QFuture<T> future)
{
    return TaskDetail::FutureAwaiter<T>{std::move(future)};
}

// A future that finishes after the duration, on the calling thread's event loop.
QFuture<void> timerFuture(std::chrono::milliseconds duration);
