#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <optional>
#include <utility>

// One request as it arrived on the wire.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target;                    // path and query, as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    bool has(const QByteArray &name) const { return headers.contains(name.toLower()); }
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QByteArray path() const
    {
        return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    }
    QByteArray query() const
    {
        return target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1);
    }

    // The request at the start of what a connection sent, once it is whole; taken out of it.
    static std::optional<RecordedRequest> take(QByteArray &received);
};

struct CannedAnswer
{
    int status = 200;
    QByteArray body = "{}";
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Sent only when the test calls release(), so that it can act while the call waits.
    bool held = false;
};

// A minimal HTTP/1.1 peer on 127.0.0.1 for unit tests of the client: it records every
// request and answers each with the next canned answer (200 "{}" when none is left), then
// closes the connection. It runs on the test's own event loop.
class LocalResponder : public QObject
{
public:
    LocalResponder();
    ~LocalResponder() override;

    // http://127.0.0.1:<port> followed by the path.
    QUrl base(const QString &path = QString()) const;

    void enqueue(const CannedAnswer &answer) { m_answers.append(answer); }
    const QList<RecordedRequest> &requests() const { return m_requests; }
    const RecordedRequest &last() const { return m_requests.last(); }
    // Sends the held answer, if a request is waiting for it.
    void release();
    // A request waits for its held answer on a connection the client has not closed.
    bool holding() const { return !m_heldSocket.isNull(); }

private:
    void accept();
    void serve(QTcpSocket *socket);
    static void reply(QTcpSocket *socket, const CannedAnswer &answer);

    QTcpServer m_server;
    QList<CannedAnswer> m_answers;
    QList<RecordedRequest> m_requests;
    QMap<QTcpSocket *, QByteArray> m_pending;
    QPointer<QTcpSocket> m_heldSocket;
    CannedAnswer m_heldAnswer;
};
