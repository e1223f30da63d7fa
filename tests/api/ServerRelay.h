#pragma once

#include "LocalResponder.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QNetworkReply;
class QTcpSocket;

// Stands between a client and the real server on 127.0.0.1, for what the server cannot be
// made to do on cue: each request goes on to the server and its answer comes back, one
// request a connection, except on the paths the test holds. The change-notice socket is not
// relayed (404): the client's listener keeps trying. It runs on the test's own event loop.
class ServerRelay : public QObject
{
public:
    enum class Hold {
        Release,  // the server answers at once; the answer waits for release()
        Withhold, // the server answers; the client never gets it and its limits end the call
        CutOff,   // the server answers; the connection closes without the answer
        Swallow,  // the request never reaches the server, and nothing comes back
    };

    explicit ServerRelay(const QUrl &server);
    ~ServerRelay() override;

    // http://127.0.0.1:<port>
    QUrl base() const;

    // From now on, for every request whose path (before any query) is the one given.
    void hold(const QByteArray &path, Hold how);
    // Sends the answers held on the path and relays its later requests as they come.
    void release(const QByteArray &path);
    // Answers on the path waiting for release().
    int waiting(const QByteArray &path) const;
    // Requests on the path the server has answered, whatever the client got.
    int served(const QByteArray &path) const { return m_served.value(path); }

private:
    void accept();
    void read(QTcpSocket *socket);
    void relay(QTcpSocket *socket, const RecordedRequest &request);
    void answered(const QPointer<QTcpSocket> &socket, const QByteArray &path,
                  const QByteArray &answer);
    static QByteArray answerOf(QNetworkReply &reply);
    static void send(QTcpSocket *socket, const QByteArray &answer);

    struct Held
    {
        QPointer<QTcpSocket> socket;
        QByteArray answer;
    };

    QUrl m_server;
    QTcpServer m_listener;
    QNetworkAccessManager m_network;
    QHash<QTcpSocket *, QByteArray> m_received;
    QHash<QByteArray, Hold> m_holds;
    QHash<QByteArray, QList<Held>> m_held;
    QHash<QByteArray, int> m_served;
};
