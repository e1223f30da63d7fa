/*
 * Listens on a free loopback port and forwards each HTTP request it reads to the server URL, then
 * writes the server's answer back and closes the connection. read() buffers bytes per socket until
 * RecordedRequest::take yields a request. relay() sends the request on through the
 * QNetworkAccessManager. answered() then checks m_holds to send, park, cut or drop the answer.
 * Parked answers wait in m_held until release() writes them.
 */
#include "ServerRelay.h"

#include <QNetworkReply>
#include <QTcpSocket>

namespace {

// What the relay sets itself on each leg, never passed across.
bool ownHeader(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    return lower == "host" || lower == "content-length" || lower == "connection" ||
           lower == "transfer-encoding" || lower == "keep-alive";
}

QByteArray plainAnswer(int status, const QByteArray &body)
{
    // plainAnswer(404, "{}") gives a 404 head with Content-Length: 2, then the two body bytes.
    return "HTTP/1.1 " + QByteArray::number(status) +
           " Relayed\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

ServerRelay::ServerRelay(const QUrl &server)
    : m_server(server)
{
    m_listener.listen(QHostAddress::LocalHost, 0);
    connect(&m_listener, &QTcpServer::newConnection, this, &ServerRelay::accept);
}

// Connections still open go with the listener, after the records their handlers write to.
ServerRelay::~ServerRelay()
{
    for (QTcpSocket *socket : m_listener.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

QUrl ServerRelay::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_listener.serverPort()));
}

void ServerRelay::hold(const QByteArray &path, Hold how)
{
    m_holds.insert(path, how);
}

void ServerRelay::release(const QByteArray &path)
{
    // The hold goes first, so answers that arrive after this are sent straight through.
    m_holds.remove(path);
    // take() empties the list, so waiting() falls to 0; answers whose client has already closed
    // are skipped.
    for (const Held &held : m_held.take(path))
        if (held.socket)
            send(held.socket, held.answer);
}

int ServerRelay::waiting(const QByteArray &path) const
{
    int count = 0;
    for (const Held &held : m_held.value(path))
        count += held.socket ? 1 : 0;
    return count;
}

void ServerRelay::accept()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_received.remove(socket);
            socket->deleteLater();
        });
    }
}

void ServerRelay::read(QTcpSocket *socket)
{
    // Bytes stay in this buffer until take() yields a request; until then each readyRead adds to
    // it.
    QByteArray &received = m_received[socket];
    received += socket->readAll();
    const std::optional<RecordedRequest> request = RecordedRequest::take(received);
    if (!request)
        return;
    if (request->path() == "/ws") {
        send(socket, plainAnswer(404, "{}"));
        return;
    }
    // Only Swallow acts before the server is asked; the other holds act on the answer in
    // answered().
    const auto held = m_holds.constFind(request->path());
    if (held != m_holds.constEnd() && *held == Hold::Swallow)
        return;
    relay(socket, *request);
}

void ServerRelay::relay(QTcpSocket *socket, const RecordedRequest &request)
{
    QNetworkRequest onward(m_server.resolved(QUrl::fromEncoded(request.target)));
    onward.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::ManualRedirectPolicy);
    // Zero turns off the transfer timeout, so a slow server answer is not cut by the relay itself.
    onward.setTransferTimeout(0);
    for (auto header = request.headers.begin(); header != request.headers.end(); ++header)
        if (!ownHeader(header.key()))
            onward.setRawHeader(header.key(), header.value());
    QNetworkReply *reply = request.method == "GET"
                               ? m_network.get(onward)
                               : m_network.sendCustomRequest(onward, request.method, request.body);
    // The client may close before the server answers; the QPointer then reads null.
    const QPointer<QTcpSocket> client(socket);
    const QByteArray path = request.path();
    connect(reply, &QNetworkReply::finished, this, [this, reply, client, path] {
        reply->deleteLater();
        // Counted before any hold applies, so served() includes answers the client never got.
        ++m_served[path];
        answered(client, path, answerOf(*reply));
    });
}

void ServerRelay::answered(const QPointer<QTcpSocket> &socket, const QByteArray &path,
                           const QByteArray &answer)
{
    if (!socket)
        return;
    if (!m_holds.contains(path)) {
        send(socket, answer);
        return;
    }
    switch (m_holds.value(path)) {
    case Hold::Release:
        m_held[path].append(Held{socket, answer});
        break;
    case Hold::CutOff:
        socket->disconnectFromHost();
        break;
    // Both leave the connection open with nothing written; Swallow reaches here only when it was
    // set while the request was already at the server.
    case Hold::Withhold:
    case Hold::Swallow:
        break;
    }
}

QByteArray ServerRelay::answerOf(QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer came, so the error text goes back as the body of a 502.
    if (!status.isValid())
        return plainAnswer(502, reply.errorString().toUtf8());
    const QByteArray body = reply.readAll();
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status.toInt()) + " Relayed\r\n";
    for (const auto &[name, value] : reply.rawHeaderPairs())
        if (!ownHeader(name))
            text += name + ": " + value + "\r\n";
    text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    text += "Connection: close\r\n\r\n" + body;
    return text;
}

void ServerRelay::send(QTcpSocket *socket, const QByteArray &answer)
{
    socket->write(answer);
    socket->disconnectFromHost();
}
