#pragma once

#include "api/TransportError.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

// Reads one reply as it arrives into a single buffer, and ends it with a TransportError
// when the call passes its deadline or the answer its size cap: a Content-Length above the
// cap fails at once, and so do bytes received past it. A child of the reply.
class ReplyReader : public QObject
{
public:
    ReplyReader(QNetworkReply *reply, std::chrono::milliseconds deadline, qsizetype cap);

    // Why the reply was ended here, if it was.
    const std::optional<TransportError> &failure() const { return m_failure; }
    // The body received; the buffer moves out.
    QByteArray takeBody();

private:
    void checkLength();
    void readAvailable();
    void failTooLarge();
    void fail(QNetworkReply::NetworkError code, const QString &message);

    QNetworkReply *m_reply;
    qsizetype m_cap;
    QByteArray m_body;
    QTimer m_deadline;
    std::optional<TransportError> m_failure;
};
