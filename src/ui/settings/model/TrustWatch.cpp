/*
 * Caches the answer of an injected yes/no question and, once started, re-asks it each interval
 * through one-shot Clock waits until it turns true.
 */
#include "ui/settings/model/TrustWatch.h"

TrustWatch::TrustWatch(std::function<bool()> trusted, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_ask(std::move(trusted))
    , m_clock(clock)
    , m_trusted(m_ask())
{}

void TrustWatch::start()
{
    if (!m_wait)
        schedule();
}

void TrustWatch::stop()
{
    m_wait.reset();
}

void TrustWatch::check()
{
    const bool trusted = m_ask();
    if (trusted != m_trusted) {
        m_trusted = trusted;
        emit trustedChanged(trusted);
    }
    if (m_trusted)
        stop();
}

void TrustWatch::schedule()
{
    if (m_trusted) {
        m_wait.reset();
        return;
    }
    // The callback clears its own wait before check() and schedule(), so a true answer ends the
    // chain and leaves isWatching false.
    m_wait = m_clock.after(interval, [this] {
        m_wait.reset();
        check();
        schedule();
    });
}

#include "moc_TrustWatch.cpp"
