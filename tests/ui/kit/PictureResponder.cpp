/*
 * Serves canned HTTP answers on a loopback port that the system picks. Each accepted socket runs
 * read on readyRead. read waits until the whole request head has arrived, takes the path without
 * its query, keeps the Accept header, counts the request and then writes the answer, unless the
 * path holds its first request. Answers, counts and the last Accept value are kept per responder
 * and shared by all its connections. A path with no registered answer gets a 404 with a plain-text
 * body.
 */
#include "PictureResponder.h"

#include <QTcpSocket>

PictureResponder::PictureResponder()
{
    // Port 0 lets the system choose a free port; url reads it back through serverPort.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &PictureResponder::accept);
}

QUrl PictureResponder::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

PictureAnswer PictureResponder::picture(const QByteArray &bytes, const QByteArray &type)
{
    PictureAnswer answer;
    answer.body = bytes;
    answer.contentType = type;
    answer.declaredLength = bytes.size();
    return answer;
}

PictureAnswer PictureResponder::filler(qint64 length, std::optional<qint64> declaredLength)
{
    PictureAnswer answer;
    answer.body = QByteArray(length, 'x');
    answer.contentType = "application/octet-stream";
    answer.declaredLength = declaredLength;
    return answer;
}

void PictureResponder::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        // The socket is parented to the server and is deleted once the peer disconnects.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void PictureResponder::read(QTcpSocket *socket)
{
    // peek leaves the bytes buffered, so a head that arrives in pieces is read whole on a later
    // readyRead.
    if (!socket->peek(64 * 1024).contains("\r\n\r\n"))
        return;
    const QByteArray head = socket->readAll();
    const QList<QByteArray> lines = head.split('\n');
    // The request line is method, target and version separated by spaces; value(1) gives an empty
    // target if the line has fewer parts.
    const QString target = QString::fromLatin1(lines.first().split(' ').value(1));
    const QString path = target.section(u'?', 0, 0);
    for (const QByteArray &line : lines) {
        if (line.toLower().startsWith("accept:"))
            m_lastAccept = line.mid(7).trimmed();
    }
    // value gives 0 for a path never asked for, so the first request sees earlier == 0 and the
    // second sees 1.
    const int earlier = m_requests.value(path);
    m_requests[path] = earlier + 1;
    // A held first request is counted but gets no reply, and its socket stays open.
    if (m_answers.value(path).holdFirst && earlier == 0)
        return;
    answer(socket, path);
}

void PictureResponder::answer(QTcpSocket *socket, const QString &path)
{
    const PictureAnswer answer = m_answers.value(path, PictureAnswer{404, "gone", "text/plain", 4});
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
    reply += "Content-Type: " + answer.contentType + "\r\n";
    if (answer.declaredLength)
        reply += "Content-Length: " + QByteArray::number(*answer.declaredLength) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    socket->write(reply + answer.body);
    // Closes only when the whole declared body was written, or when no length was declared and the
    // close ends the body. With 100 bytes declared over 10 written, the connection stays open.
    if (answer.declaredLength == answer.body.size() || !answer.declaredLength)
        socket->disconnectFromHost();
}
