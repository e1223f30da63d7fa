#pragma once

#include <QDateTime>

#include <functional>

// The server's notion of now, injected so that expiry rules can be tested without waiting.
using ServerClock = std::function<QDateTime()>;

inline ServerClock systemClock()
{
    return [] { return QDateTime::currentDateTimeUtc(); };
}
