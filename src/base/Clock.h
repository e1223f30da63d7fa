#pragma once

#include <QDateTime>
#include <QFuture>

#include <chrono>
#include <functional>
#include <memory>

// Where time comes from: the wall clock for stamps, a monotonic reading for spans, and waits
// measured on the monotonic clock. Code that counts time takes one by reference, so tests can
// move it by hand instead of sleeping; its owner (the application, a test) outlives the user.
class Clock
{
public:
    // A pending wait; destroying it cancels the action.
    class Wait
    {
    public:
        virtual ~Wait() = default;
    };

    virtual ~Clock() = default;

    // The wall-clock time now, in UTC.
    virtual QDateTime now() const = 0;
    // A reading that never goes back, for measuring spans.
    virtual std::chrono::steady_clock::time_point monotonic() const = 0;
    // Runs the action once after the delay, on the calling thread's event loop.
    [[nodiscard]] virtual std::unique_ptr<Wait> after(std::chrono::milliseconds delay,
                                                      std::function<void()> action) = 0;

    // A future that finishes after the duration, on the calling thread's event loop; a
    // coroutine can await it.
    QFuture<void> sleep(std::chrono::milliseconds duration);
};

// Real time: the system clock, and timers on the monotonic clock.
class SystemClock final : public Clock
{
public:
    // One instance serves everyone; it holds no state.
    static SystemClock &shared();

    QDateTime now() const override;
    std::chrono::steady_clock::time_point monotonic() const override;
    std::unique_ptr<Wait> after(std::chrono::milliseconds delay,
                                std::function<void()> action) override;
};
