#pragma once

#include <QStringList>
#include <QUrl>
#include <QWebSocket>

// A WebSocket client of the change notices that keeps every text message it receives.
class SocketProbe
{
public:
    SocketProbe();

    // True once connected; false on a refusal, with the refusal kept in error().
    bool open(const QUrl &httpBase, const QString &token);
    // Waits until a received message contains the text.
    bool waitForMessage(const QString &part, int timeoutMs = 10000);
    bool waitForClose(int timeoutMs = 10000);
    // Sends a ping and waits for its pong.
    bool ping(int timeoutMs = 10000);

    const QStringList &messages() const { return m_messages; }
    qsizetype count(const QString &part) const;
    QString error() const { return m_socket.errorString(); }

private:
    QWebSocket m_socket;
    QStringList m_messages;
    bool m_failed = false;
    int m_pongs = 0;
};
