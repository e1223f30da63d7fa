/*
 * Serves canned HTTP answers on a loopback port the system picks. Each accepted socket becomes a
 * child of the server; once a request's headers have fully arrived, its path is recorded and the
 * answer registered for it, or a 404, is written back.
 */
#include "TarballServer.h"

#include <QTcpSocket>

TarballServer::TarballServer()
{
    // Port 0 lets the system choose a free port, which base() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &TarballServer::accept);
}

QUrl TarballServer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void TarballServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    }
}

void TarballServer::answer(QTcpSocket *socket)
{
    // peek leaves the bytes unread, so a request arriving in pieces is looked at again on the next
    // readyRead until the blank line ending the headers is there.
    const QByteArray request = socket->peek(socket->bytesAvailable());
    if (!request.contains("\r\n\r\n"))
        return;
    socket->readAll();
    // The path is the request line's second word, e.g. "/a.tgz" from "GET /a.tgz HTTP/1.1".
    const QByteArray path = request.left(request.indexOf("\r\n")).split(' ').value(1);
    m_requested.append(path);

    const Served served = m_answers.value(path, Served{.status = 404, .body = "Not Found"});
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(served.status) + " Canned\r\n";
    if (!served.location.isEmpty())
        reply += "Location: " + served.location + "\r\n";
    if (served.announceLength)
        reply += "Content-Length: " + QByteArray::number(served.body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    socket->write(reply);
    if (served.stall) {
        socket->write(served.body.left(served.body.size() / 2));
        return;
    }
    socket->write(served.body);
    socket->disconnectFromHost();
}
