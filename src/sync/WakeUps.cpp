/*
 * Passes each sent wake-up straight to a waiting future if there is one; otherwise it sets one
 * pending flag that the next call to next() consumes.
 */
#include "sync/WakeUps.h"

void WakeUps::send()
{
    if (m_waiter) {
        const auto waiter = std::exchange(m_waiter, nullptr);
        waiter->finish();
        return;
    }
    m_pending = true;
}

QFuture<void> WakeUps::next()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    if (std::exchange(m_pending, false))
        promise->finish();
    else
        m_waiter = promise;
    return promise->future();
}
