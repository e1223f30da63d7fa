/*
 * Wraps one QWebSocket as a test client. The constructor wires its signals so each text message is
 * appended to m_messages, each pong bumps m_pongs and any socket error sets m_failed, which
 * nothing clears. open() and ping() start an action, and then open() and all the wait methods spin
 * eventually() until the recorded state shows the outcome or time runs out.
 */
#include "SocketProbe.h"

#include "common/Eventually.h"

#include <QNetworkRequest>

SocketProbe::SocketProbe()
{
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived,
                     [this](const QString &message) { m_messages.append(message); });
    QObject::connect(&m_socket, &QWebSocket::pong,
                     [this](quint64, const QByteArray &) { ++m_pongs; });
    QObject::connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                     [this](QAbstractSocket::SocketError) { m_failed = true; });
}

bool SocketProbe::open(const QUrl &httpBase, const QString &token)
{
    QUrl url = httpBase;
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/ws"));
    QNetworkRequest request(url);
    // With an empty token no Authorization header is sent at all.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    m_socket.open(request);
    // Waits up to 10 s for either outcome; a refused upgrade surfaces as an error signal.
    eventually([this] { return m_failed || m_socket.state() == QAbstractSocket::ConnectedState; },
               10000);
    return !m_failed && m_socket.state() == QAbstractSocket::ConnectedState;
}

bool SocketProbe::waitForMessage(const QString &part, int timeoutMs)
{
    // Counts over everything received so far, including messages that came before this call.
    return eventually([&] { return count(part) > 0; }, timeoutMs);
}

bool SocketProbe::waitForClose(int timeoutMs)
{
    return eventually([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                      timeoutMs);
}

bool SocketProbe::ping(int timeoutMs)
{
    // Only a pong arriving after this point counts.
    const int before = m_pongs;
    m_socket.ping("are you there");
    return eventually([&] { return m_pongs > before; }, timeoutMs);
}

qsizetype SocketProbe::count(const QString &part) const
{
    // Matches by substring, so "hello" also finds {"type":"hello"}.
    return std::count_if(m_messages.begin(), m_messages.end(),
                         [&part](const QString &message) { return message.contains(part); });
}
