#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// Where capture's time comes from: the wall clock for stamps and pause ends, and waits
// measured on a monotonic clock for the timed resume, the purge and the access poll.
// Tests give one that they move forward by hand.
class CaptureClock
{
public:
    // A pending wait; destroying it cancels the action.
    class Wait
    {
    public:
        virtual ~Wait() = default;
    };

    virtual ~CaptureClock() = default;

    virtual QDateTime now() const = 0;
    // Runs the action once after the delay, on the calling thread's event loop.
    [[nodiscard]] virtual std::unique_ptr<Wait> after(std::chrono::milliseconds delay,
                                                      std::function<void()> action) = 0;
};

// Real time: the system clock, and timers on the monotonic clock.
class SteadyCaptureClock : public CaptureClock
{
public:
    QDateTime now() const override;
    std::unique_ptr<Wait> after(std::chrono::milliseconds delay,
                                std::function<void()> action) override;
};
