#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <coroutine>
#include <exception>
#include <stdexcept>

// Coroutines over QFuture, for code that runs on one thread's event loop: a function that
// returns Task<T> may co_await a QFuture or another Task, and resumes on the thread that
// awaited, from its event loop. While it waits, the thread serves everything else, so an
// object whose operations are such coroutines is a serial executor without nested loops.
// A coroutine that is a member function of a QObject belongs to that object: it resumes only
// while the object lives, and one still waiting when the object is destroyed is destroyed
// with it.
//
// The rule that follows: such a coroutine, awaiting on the thread its object lives on, never
// asks after a wait whether its own object still lives (no QPointer to this). A guard stays
// for what the binding does not cover: another object it uses, a callback that is not a
// coroutine, a coroutine that is not a member of the object it guards, and an object that
// lives on another thread.

class FutureCanceled : public std::runtime_error
{
public:
    FutureCanceled()
        : std::runtime_error("the operation was canceled")
    {}
};

namespace TaskDetail {

// An object living on the calling thread, to queue resumptions to. It ends with its thread,
// and with it every coroutine of that thread still waiting through it.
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

// Resumes the waiting coroutine when the future ends. It is a child of the coroutine's
// owner: destroyed with the owner before the future ends, it destroys the coroutine, whose
// destructors then run and whose own future ends canceled.
template<typename T> class ResumingWatcher final : public QFutureWatcher<T>
{
public:
    ResumingWatcher(std::coroutine_handle<> waiting, QObject *owner)
        : QFutureWatcher<T>(owner)
        , m_waiting(waiting)
    {
        QObject::connect(this, &QFutureWatcherBase::finished, this, [this] {
            this->deleteLater();
            std::exchange(m_waiting, nullptr).resume();
        });
    }

    ~ResumingWatcher() override
    {
        if (m_waiting)
            m_waiting.destroy();
    }

private:
    std::coroutine_handle<> m_waiting;
};

inline QObject *ownerOf(QObject *object)
{
    return object;
}
inline QObject *ownerOf(const volatile void *)
{
    return nullptr;
}

// The object a coroutine's waits are bound to: the one whose member function it is, when
// that is a QObject, else none. The promise is built from the coroutine's arguments, the
// object first for a member function; the overloads above tell a QObject from anything else
// without a type trait, which the closure of a lambda coroutine (incomplete within its own
// body) would not allow.
struct Owner
{
    Owner() = default;
    template<typename Self, typename... Args>
    explicit Owner(Self &self, Args &...)
        : bound(ownerOf(&self) != nullptr)
        , object(ownerOf(&self))
    {}

    bool bound = false;
    QPointer<QObject> object;
};

template<typename T> struct FutureAwaiter
{
    QFuture<T> future;

    bool await_ready() const { return future.isFinished(); }
    // A watcher reports the end through the event loop, so the waiting coroutine never
    // resumes inside whatever finished the future.
    template<typename Promise> void await_suspend(std::coroutine_handle<Promise> waiting)
    {
        QObject *context = resumeContext();
        if constexpr (std::is_base_of_v<Owner, Promise>) {
            const Owner &owner = waiting.promise();
            if (owner.bound && !owner.object) {
                // The owner went away while the coroutine ran: it ends here.
                waiting.destroy();
                return;
            }
            if (owner.bound && owner.object->thread() == QThread::currentThread())
                context = owner.object;
        }
        auto *watcher = new ResumingWatcher<T>(waiting, context);
        watcher->setFuture(future);
    }
    T await_resume() { return takeResult(future); }
};

template<typename T> struct PromiseBase : Owner
{
    using Owner::Owner;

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
        using TaskDetail::PromiseBase<T>::PromiseBase;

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
        using TaskDetail::PromiseBase<void>::PromiseBase;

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
