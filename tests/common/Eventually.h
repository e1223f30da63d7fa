#pragma once

#include "common/TestBuild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

// Runs the event loop until the condition holds or the limit, stretched for slower builds,
// has passed; gives the condition's last answer.
template<typename Condition> bool eventually(Condition condition, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(TestBuild::scaledMs(timeoutMs));
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return condition();
}
