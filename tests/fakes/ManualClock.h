#pragma once

#include "base/Clock.h"

#include <QList>
#include <QMutex>

#include <memory>
#include <optional>

// A clock that moves only when the test says so; waits fire as it passes them, in order, on
// the thread that moves it. Its readings may be taken from any thread.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC))
        : m_now(std::move(start))
    {}

    QDateTime now() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_now;
    }

    std::chrono::steady_clock::time_point monotonic() const override
    {
        QMutexLocker lock(&m_mutex);
        return std::chrono::steady_clock::time_point(m_elapsed);
    }

    std::unique_ptr<Wait> after(std::chrono::milliseconds delay,
                                std::function<void()> action) override
    {
        QMutexLocker lock(&m_mutex);
        auto pending = std::make_shared<bool>(true);
        m_requested.append(delay);
        if (m_holdFrom && delay >= *m_holdFrom)
            m_held.append({m_elapsed + delay, pending, std::move(action)});
        else
            m_waits.append({m_elapsed + delay, pending, std::move(action)});
        return std::make_unique<ManualWait>(pending);
    }

    // Moves the clock forward, running every wait that falls due on the way at its time.
    void advance(std::chrono::milliseconds step)
    {
        const std::chrono::milliseconds end = elapsed() + step;
        while (auto next = nextDue(end)) {
            moveTo(next->due);
            if (!next->pending.expired())
                next->action();
        }
        moveTo(end);
    }

    // Sets the wall clock without running any wait, as a user changing the time would.
    void setNow(QDateTime now)
    {
        QMutexLocker lock(&m_mutex);
        m_now = std::move(now);
    }

    // From now on, waits asked for with a delay of at least this one are kept but never fall
    // due, as if the test always ended before them.
    void holdWaitsFrom(std::chrono::milliseconds delay)
    {
        QMutexLocker lock(&m_mutex);
        m_holdFrom = delay;
    }

    // The delay of every wait asked for, in the order asked.
    QList<std::chrono::milliseconds> requestedWaits() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requested;
    }

    // Waits not yet due and not cancelled.
    int pendingWaits() const
    {
        QMutexLocker lock(&m_mutex);
        int count = 0;
        for (const Scheduled &wait : m_waits)
            count += wait.pending.expired() ? 0 : 1;
        return count;
    }

private:
    struct Scheduled
    {
        std::chrono::milliseconds due;
        std::weak_ptr<bool> pending;
        std::function<void()> action;
    };

    class ManualWait final : public Wait
    {
    public:
        explicit ManualWait(std::shared_ptr<bool> pending)
            : m_pending(std::move(pending))
        {}

    private:
        std::shared_ptr<bool> m_pending;
    };

    std::chrono::milliseconds elapsed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_elapsed;
    }

    void moveTo(std::chrono::milliseconds point)
    {
        QMutexLocker lock(&m_mutex);
        m_now = m_now.addMSecs((point - m_elapsed).count());
        m_elapsed = point;
    }

    std::optional<Scheduled> nextDue(std::chrono::milliseconds end)
    {
        QMutexLocker lock(&m_mutex);
        qsizetype earliest = -1;
        for (qsizetype i = 0; i < m_waits.size(); ++i) {
            if (m_waits[i].due <= end && (earliest < 0 || m_waits[i].due < m_waits[earliest].due))
                earliest = i;
        }
        if (earliest < 0)
            return std::nullopt;
        return m_waits.takeAt(earliest);
    }

    mutable QMutex m_mutex;
    QDateTime m_now;
    std::chrono::milliseconds m_elapsed{0};
    QList<Scheduled> m_waits;
    QList<Scheduled> m_held;
    std::optional<std::chrono::milliseconds> m_holdFrom;
    QList<std::chrono::milliseconds> m_requested;
};
