/*
 * Serves loopback HTTP for the client tests: each connection's bytes pile up in m_pending until
 * RecordedRequest::take finds one whole request, which is recorded and answered with the next
 * queued CannedAnswer, or parked until release() when that answer is held. reply() always sends
 * Connection: close and closes the socket, so each connection carries one exchange. A socket
 * leaves m_pending and is deleted only once it reports itself disconnected.
 */
#include "LocalResponder.h"

#include <QTcpSocket>

LocalResponder::LocalResponder()
{
    // Port 0 lets the system pick a free port, which base() reads back through serverPort().
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LocalResponder::accept);
}

// The connections still open (an answer held to the end) go with the listening server, after
// the records their handlers write to.
LocalResponder::~LocalResponder()
{
    // Members go in reverse order of declaration, so m_requests and m_pending are gone while the
    // server still tears down its child sockets; cutting the sockets' connections to this object
    // keeps a late readyRead or disconnected from running a lambda on them.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

QUrl LocalResponder::base(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LocalResponder::accept()
{
    // One newConnection signal may stand for several connections, so the loop drains them all.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

std::optional<RecordedRequest> RecordedRequest::take(QByteArray &received)
{
    // Until the blank line after the head has arrived, nothing is parsed and the bytes stay in the
    // buffer for the next readyRead.
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;

    RecordedRequest request;
    // Lines are split on '\n' alone; trimmed() strips the '\r'. "GET /a?b HTTP/1.1" gives method
    // "GET" and target "/a?b".
    const QList<QByteArray> lines = received.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const qsizetype colon = lines[at].indexOf(':');
        // A line with no colon, or with the colon first, is skipped.
        if (colon > 0)
            request.headers.insert(lines[at].left(colon).trimmed().toLower(),
                                   lines[at].mid(colon + 1).trimmed());
    }
    // A missing Content-Length counts as an empty body.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // Head ending at byte 100 with length 5 needs 100 + 4 + 5 = 109 bytes before the request
    // counts as whole.
    if (received.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = received.mid(headEnd + 4, length);
    received.remove(0, headEnd + 4 + length);
    return request;
}

void LocalResponder::serve(QTcpSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    const std::optional<RecordedRequest> request = RecordedRequest::take(buffer);
    if (!request)
        return;
    // Anything sent after the first request goes too, since the connection gets one answer and is
    // closed.
    buffer.clear();
    m_requests.append(*request);

    // An empty queue yields the defaults: status 200, body "{}".
    const CannedAnswer answer = m_answers.isEmpty() ? CannedAnswer() : m_answers.takeFirst();
    if (answer.held) {
        // One socket and one answer are kept; a later held answer takes their place.
        m_heldSocket = socket;
        m_heldAnswer = answer;
        return;
    }
    reply(socket, answer);
}

void LocalResponder::release()
{
    // m_heldSocket is a QPointer, so a socket deleted after the client disconnected reads as null
    // and release() does nothing.
    if (m_heldSocket)
        reply(m_heldSocket, m_heldAnswer);
    m_heldSocket = nullptr;
}

void LocalResponder::reply(QTcpSocket *socket, const CannedAnswer &answer)
{
    // Canned headers follow the fixed ones, so one named Content-Length or Connection is sent a
    // second time.
    QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.status) + " Canned\r\n";
    text += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    text += "Connection: close\r\n";
    for (const auto &[name, value] : answer.headers)
        text += name + ": " + value + "\r\n";
    text += "\r\n" + answer.body;
    socket->write(text);
    socket->disconnectFromHost();
}
