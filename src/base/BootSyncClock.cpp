/*
 * Implements BootSyncClock's waits with timerfd timers on CLOCK_BOOTTIME, each watched by a
 * QSocketNotifier. after() arms a one-shot timer, wraps it in a BootTimer parented to m_timers and
 * returns a BootWait whose destruction cancels the timer while it still exists; when the timer
 * file cannot be made or armed, the wait falls back to SystemClock. A BootTimer deletes itself
 * later once it fires or is cancelled, so the QPointer in BootWait reads null after it is gone.
 */
#include "base/BootSyncClock.h"

#include "base/Log.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// One armed timer file; readable once it expires. Running its action or being cancelled
// ends it.
class BootTimer final : public QSocketNotifier
{
public:
    BootTimer(int descriptor, std::function<void()> action, QObject *parent)
        : QSocketNotifier(descriptor, QSocketNotifier::Read, parent)
        , m_action(std::move(action))
    {
        connect(this, &QSocketNotifier::activated, this, &BootTimer::fire);
    }

    // QSocketNotifier does not close its descriptor, so the destructor does.
    ~BootTimer() override
    {
        setEnabled(false);
        ::close(int(socket()));
        // The action may own the wait that points here: let it go while this still stands.
        m_ending = true;
        // With m_ending set first, a BootWait destroyed by this release finds cancel() returning
        // at once instead of scheduling deletion of an object already being destroyed.
        m_action = nullptr;
    }

    // Dropping the action means an activation still queued can no longer run it.
    void cancel()
    {
        if (m_ending)
            return;
        setEnabled(false);
        m_action = nullptr;
        deleteLater();
    }

private:
    void fire()
    {
        quint64 expirations = 0;
        // The descriptor is non-blocking, so EAGAIN is readiness with nothing to read: the
        // notifier stays enabled and waits on; other errors still fire.
        if (::read(int(socket()), &expirations, sizeof expirations) < 0 && errno == EAGAIN)
            return;
        // Disabled and scheduled for deletion before the action runs, so it fires at most once.
        setEnabled(false);
        deleteLater();
        // The action may cancel the very wait that runs it.
        if (const std::function<void()> action = std::exchange(m_action, nullptr))
            action();
    }

    std::function<void()> m_action;
    bool m_ending = false;
};

class BootWait final : public Clock::Wait
{
public:
    explicit BootWait(BootTimer *timer)
        : m_timer(timer)
    {}
    ~BootWait() override
    {
        if (m_timer)
            m_timer->cancel();
    }

private:
    QPointer<BootTimer> m_timer;
};

} // namespace

BootSyncClock::BootSyncClock() = default;

BootSyncClock::~BootSyncClock() = default;

QDateTime BootSyncClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::chrono::steady_clock::time_point BootSyncClock::monotonic() const
{
    return std::chrono::steady_clock::now();
}

std::unique_ptr<Clock::Wait> BootSyncClock::after(std::chrono::milliseconds delay,
                                                  std::function<void()> action)
{
    // Non-blocking so that fire's read can never stall the event loop.
    const int descriptor = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (descriptor < 0) {
        qCWarning(Log::ui, "boot-time timer unavailable (%s); waiting on the monotonic clock",
                  std::strerror(errno));
        return SystemClock::shared().after(delay, std::move(action));
    }
    // A zero expiry would disarm the timer: the shortest wait is one nanosecond.
    const std::chrono::nanoseconds span =
        std::max<std::chrono::nanoseconds>(delay, std::chrono::nanoseconds(1));
    itimerspec setting{};
    // For example 1500 ms gives 1 second and 500000000 nanoseconds; it_interval stays zero, so the
    // timer fires once.
    setting.it_value.tv_sec =
        time_t(std::chrono::duration_cast<std::chrono::seconds>(span).count());
    setting.it_value.tv_nsec = long((span % std::chrono::seconds(1)).count());
    if (::timerfd_settime(descriptor, 0, &setting, nullptr) != 0) {
        qCWarning(Log::ui, "boot-time timer not armed (%s); waiting on the monotonic clock",
                  std::strerror(errno));
        ::close(descriptor);
        return SystemClock::shared().after(delay, std::move(action));
    }
    // Parented to m_timers, so destroying the clock destroys every pending timer with its action.
    return std::make_unique<BootWait>(new BootTimer(descriptor, std::move(action), &m_timers));
}
