#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <optional>

class QTcpSocket;

// How the responder answers one path.
struct PictureAnswer
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "image/png";
    // Sent as Content-Length; without one the body ends when the connection closes.
    std::optional<qint64> declaredLength;
    // The first request gets no answer at all, as if the server were slow.
    bool holdFirst = false;
};

// A loopback HTTP peer for the picture cache: answers by path (the query aside), counts requests
// per path and keeps the Accept header of the last one. It runs on the test's event loop.
class PictureResponder : public QObject
{
public:
    PictureResponder();

    void serve(const QString &path, const PictureAnswer &answer) { m_answers[path] = answer; }
    QUrl url(const QString &path) const;
    int requests(const QString &path) const { return m_requests.value(path); }
    const QByteArray &lastAccept() const { return m_lastAccept; }

    // A 200 answer of these bytes with their length declared.
    static PictureAnswer picture(const QByteArray &bytes, const QByteArray &type = "image/png");
    // A body of that length whose content is no picture.
    static PictureAnswer filler(qint64 length, std::optional<qint64> declaredLength);

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &path);

    QTcpServer m_server;
    QHash<QString, PictureAnswer> m_answers;
    QHash<QString, int> m_requests;
    QByteArray m_lastAccept;
};
