#include "base/Clock.h"

#include <QPromise>
#include <QTimer>

namespace {

// The timer outlives a cancelled wait and then does nothing, so an action may cancel the
// very wait that runs it.
class TimerWait final : public Clock::Wait
{
public:
    TimerWait(std::chrono::milliseconds delay, std::function<void()> action)
    {
        std::weak_ptr<bool> pending = m_pending;
        QTimer::singleShot(delay, Qt::PreciseTimer, [pending, action = std::move(action)] {
            if (!pending.expired())
                action();
        });
    }

private:
    std::shared_ptr<bool> m_pending = std::make_shared<bool>(true);
};

} // namespace

QFuture<void> Clock::sleep(std::chrono::milliseconds duration)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The pending action holds the wait that keeps it pending, and lets both go once it has
    // run; a clock that goes away first drops them, and the promise's end cancels the
    // future. The action never touches the wait, so a clock may run it on another thread.
    auto wait = std::make_shared<std::unique_ptr<Wait>>();
    *wait = after(duration, [promise, wait] { promise->finish(); });
    return promise->future();
}

SystemClock &SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::chrono::steady_clock::time_point SystemClock::monotonic() const
{
    return std::chrono::steady_clock::now();
}

std::unique_ptr<Clock::Wait> SystemClock::after(std::chrono::milliseconds delay,
                                                std::function<void()> action)
{
    return std::make_unique<TimerWait>(delay, std::move(action));
}
