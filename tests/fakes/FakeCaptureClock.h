#pragma once

#include "capture/CaptureClock.h"

#include <QList>

#include <memory>

// A clock that moves only when the test says so; waits fire as it passes them, in order.
class FakeCaptureClock final : public CaptureClock
{
public:
    explicit FakeCaptureClock(QDateTime start)
        : m_now(std::move(start))
    {}

    QDateTime now() const override { return m_now; }

    std::unique_ptr<Wait> after(std::chrono::milliseconds delay,
                                std::function<void()> action) override
    {
        auto pending = std::make_shared<bool>(true);
        m_waits.append({m_now.addMSecs(delay.count()), pending, std::move(action)});
        return std::make_unique<FakeWait>(pending);
    }

    // Moves the clock forward, running every wait that falls due on the way at its time.
    void advance(std::chrono::milliseconds step)
    {
        const QDateTime end = m_now.addMSecs(step.count());
        while (auto next = nextDue(end)) {
            m_now = next->due;
            if (!next->pending.expired())
                next->action();
        }
        m_now = end;
    }

    // Waits not yet due and not cancelled.
    int pendingWaits() const
    {
        int count = 0;
        for (const Scheduled &wait : m_waits)
            count += wait.pending.expired() ? 0 : 1;
        return count;
    }

private:
    struct Scheduled
    {
        QDateTime due;
        std::weak_ptr<bool> pending;
        std::function<void()> action;
    };

    class FakeWait final : public Wait
    {
    public:
        explicit FakeWait(std::shared_ptr<bool> pending)
            : m_pending(std::move(pending))
        {}

    private:
        std::shared_ptr<bool> m_pending;
    };

    std::optional<Scheduled> nextDue(const QDateTime &end)
    {
        qsizetype earliest = -1;
        for (qsizetype i = 0; i < m_waits.size(); ++i) {
            if (m_waits[i].due <= end && (earliest < 0 || m_waits[i].due < m_waits[earliest].due))
                earliest = i;
        }
        if (earliest < 0)
            return std::nullopt;
        return m_waits.takeAt(earliest);
    }

    QDateTime m_now;
    QList<Scheduled> m_waits;
};
