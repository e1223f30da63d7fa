#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <optional>

class QTcpSocket;

// A loopback HTTP peer whose 200 answer never finishes in time: its body trickles one byte
// at a time, or streams megabytes as fast as the client takes them (with or without a
// Content-Length). It runs on the test's event loop and keeps little of what it sends, so
// that the test process's memory is the client's.
class StreamingResponder : public QObject
{
public:
    enum class Body { Trickle, Stream };

    StreamingResponder(Body body, std::optional<qint64> declaredLength);

    // http://127.0.0.1:<port>
    QUrl base() const;
    // Connections the client has opened and not yet closed.
    int openConnections() const { return m_open; }

    static constexpr qint64 chunkBytes = 1024 * 1024;
    static constexpr qint64 streamLimit = 256 * chunkBytes;

private:
    void accept();
    void answer(QTcpSocket *socket);
    void stream(QTcpSocket *socket);

    Body m_body;
    std::optional<qint64> m_declaredLength;
    QTcpServer m_server;
    QByteArray m_chunk;
    int m_open = 0;
};
