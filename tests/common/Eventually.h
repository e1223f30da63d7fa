#pragma once

#include "common/TestBuild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace EventuallyDetail {

// How often a wait wakes with no event of its own: a condition another thread changes without
// posting anything is still seen within this time.
inline constexpr int wakeMs = 5;

// One pass of the event loop that sleeps until an event comes (the waker's tick at the latest)
// instead of returning at once and spinning a core.
inline void waitForOnePass()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Sleeps until an event comes, then handles whatever else is pending for up to 20 ms, so the
// condition is asked once the burst of events has been handled.
inline void waitForEvents()
{
    waitForOnePass();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A repeating tick that bounds each pass's sleep.
inline void startWaker(QTimer &waker)
{
    waker.setTimerType(Qt::PreciseTimer);
    waker.start(wakeMs);
}

} // namespace EventuallyDetail

// Runs the event loop until the condition holds or the limit, stretched for slower builds,
// has passed; gives the condition's last answer.
template<typename Condition> bool eventually(Condition condition, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(TestBuild::scaledMs(timeoutMs));
    QTimer waker;
    EventuallyDetail::startWaker(waker);
    while (!condition() && !deadline.hasExpired()) {
        EventuallyDetail::waitForEvents();
        // What deleteLater let go goes now, as it would in the application's running loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
}

// As eventually, for a state that may come and go within one turn of waiting (a request asked
// and answered): the condition is checked after every single pass of the event loop.
template<typename Condition> bool caughtEventually(Condition condition, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(TestBuild::scaledMs(timeoutMs));
    QTimer waker;
    EventuallyDetail::startWaker(waker);
    while (!condition() && !deadline.hasExpired())
        EventuallyDetail::waitForOnePass();
    return condition();
}
