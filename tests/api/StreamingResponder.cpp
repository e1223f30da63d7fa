/*
 * Serves every request on a free loopback port with a 200 JSON head and a body that does not end
 * on its own. The body is either a space every 20 ms, or 1 MiB chunks of spaces refilled on each
 * bytesWritten until 256 MiB are queued. A declared length adds Content-Length; otherwise
 * Connection: close is sent. m_open counts accepted connections until they disconnect.
 */
#include "StreamingResponder.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int trickleMs = 20;

} // namespace

StreamingResponder::StreamingResponder(Body body, std::optional<qint64> declaredLength)
    : m_body(body)
    , m_declaredLength(declaredLength)
    , m_chunk(chunkBytes, ' ')
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &StreamingResponder::accept);
}

QUrl StreamingResponder::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void StreamingResponder::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_open;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // peek leaves the bytes unread, so each readyRead checks all buffered data for the
            // blank line that ends the head; the property makes each connection answered once.
            if (socket->property("answered").toBool() ||
                !socket->peek(64 * 1024).contains("\r\n\r\n"))
                return;
            socket->setProperty("answered", true);
            answer(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_open;
            socket->deleteLater();
        });
    }
}

void StreamingResponder::answer(QTcpSocket *socket)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    head += m_declaredLength ? "Content-Length: " + QByteArray::number(*m_declaredLength) + "\r\n"
                             : QByteArray("Connection: close\r\n");
    socket->write(head + "\r\n");
    if (m_body == Body::Stream) {
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { stream(socket); });
        stream(socket);
        return;
    }
    // Parented to the socket, so the timer goes when the socket is deleted.
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
    timer->start(trickleMs);
}

// Keeps about one chunk waiting to be sent, up to the limit.
void StreamingResponder::stream(QTcpSocket *socket)
{
    qint64 sent = socket->property("sent").toLongLong();
    // From empty, one 1 MiB write brings bytesToWrite to chunkBytes and ends the loop; after 256
    // chunks, sent reaches streamLimit and writing stops.
    while (socket->bytesToWrite() < chunkBytes && sent < streamLimit) {
        socket->write(m_chunk);
        sent += m_chunk.size();
    }
    socket->setProperty("sent", sent);
}
