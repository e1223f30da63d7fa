/*
 * Turns blocked stop signals into a call on the event loop: a signal descriptor opened for the set
 * wakes a socket notifier, and received() drains every pending signal, passing only the first to
 * stop.
 */
#include "platform/StopSignals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t setOf(const QList<int> &numbers)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int number : numbers)
        sigaddset(&set, number);
    return set;
}

} // namespace

void StopSignals::block(const QList<int> &numbers)
{
    const sigset_t set = setOf(numbers);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(const QList<int> &numbers, Stop stop, QObject *parent)
    : QObject(parent)
    , m_stop(std::move(stop))
{
    const sigset_t set = setOf(numbers);
    m_descriptor = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_descriptor < 0) {
        // Otherwise the signals would stay blocked and be lost; unblocked, they keep their default
        // action.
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
        // exchange empties m_stop before calling it, so any later signal is read and dropped.
        if (Stop stop = std::exchange(m_stop, nullptr))
            stop(int(info.ssi_signo));
    }
}
