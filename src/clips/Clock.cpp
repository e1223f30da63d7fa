#include "clips/Clock.h"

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
    // The wait keeps itself alive until it fires; a clock that goes away first drops it, and
    // the promise's end cancels the future.
    auto wait = std::make_shared<std::unique_ptr<Wait>>();
    *wait = after(duration, [promise, wait] {
        promise->finish();
        wait->reset();
    });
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
