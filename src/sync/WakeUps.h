#pragma once

#include <QFuture>
#include <QPromise>

#include <memory>

// Wake-ups for the sync loop, buffered one deep: any number sent while the loop is busy
// collapse into one. Used on the engine's thread only.
class WakeUps
{
public:
    void send();
    // Finishes at once when a wake-up is waiting, else with the next one.
    QFuture<void> next();

private:
    bool m_pending = false;
    std::shared_ptr<QPromise<void>> m_waiter;
};
