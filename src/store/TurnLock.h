#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A lock taken in the order it was asked for. A thread that gives it up and asks again at
// once, as a background task working in steps does, queues behind the threads already
// waiting instead of taking it straight back: each of them waits for the holders ahead of
// it only.
class TurnLock
{
public:
    void lock()
    {
        std::unique_lock guard(m_mutex);
        const std::uint64_t turn = m_nextTurn++;
        m_turnChanged.wait(guard, [&] { return m_serving == turn; });
    }

    void unlock()
    {
        {
            const std::lock_guard guard(m_mutex);
            ++m_serving;
        }
        m_turnChanged.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_turnChanged;
    std::uint64_t m_nextTurn = 0;
    std::uint64_t m_serving = 0;
};
