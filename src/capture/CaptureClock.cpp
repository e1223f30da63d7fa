#include "capture/CaptureClock.h"

#include <QTimer>

namespace {

// The timer outlives a cancelled wait and then does nothing, so an action may cancel the
// very wait that runs it.
class TimerWait final : public CaptureClock::Wait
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

QDateTime SteadyCaptureClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::unique_ptr<CaptureClock::Wait> SteadyCaptureClock::after(std::chrono::milliseconds delay,
                                                              std::function<void()> action)
{
    return std::make_unique<TimerWait>(delay, std::move(action));
}
