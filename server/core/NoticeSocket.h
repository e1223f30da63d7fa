#pragma once

#include <QByteArray>

// An accepted WebSocket of the change notices, as the hub sees it. Both calls are safe from
// any thread and return at once; the socket sends in the order asked.
class NoticeSocket
{
public:
    virtual ~NoticeSocket() = default;

    virtual void send(const QByteArray &text) = 0;
    virtual void close(quint16 code, const QByteArray &reason) = 0;
};
