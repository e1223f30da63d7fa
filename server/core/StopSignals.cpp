/*
 * Turns SIGTERM and SIGINT into a call on the Qt event loop. block() masks both signals in the
 * calling thread. The constructor reads them through a non-blocking signalfd that a socket
 * notifier watches, and received() drains that descriptor. block() has to run first, because a
 * signalfd only receives signals that stay blocked.
 */
#include "server/core/StopSignals.h"

#include "server/core/ServerLog.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void StopSignals::block()
{
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A peer that goes away mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
}

StopSignals::StopSignals(std::function<void()> stop, QObject *parent)
    : QObject(parent)
    , m_stop(std::move(stop))
{
    const sigset_t set = stopSet();
    m_descriptor = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_descriptor < 0) {
        qCWarning(serverLog, "SIGTERM and SIGINT cannot be watched; they stop at once");
        // Without a descriptor, unblocking restores the default action, so either signal ends the
        // process at once.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &StopSignals::received);
}

StopSignals::~StopSignals()
{
    m_notifier.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void StopSignals::received()
{
    signalfd_siginfo info{};
    while (::read(m_descriptor, &info, sizeof(info)) == sizeof(info)) {
        qCInfo(serverLog, "stopping on signal %u", info.ssi_signo);
        // exchange leaves m_stop empty, so any later signal is only logged.
        if (std::function<void()> stop = std::exchange(m_stop, nullptr))
            stop();
    }
}
