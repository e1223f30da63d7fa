#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// One canned answer of the tarball server.
struct Served
{
    int status = 200;
    QByteArray body;
    bool announceLength = true; // else the body ends when the connection closes
    QByteArray location;        // a redirect's target
    bool stall = false;         // send half the body, then hold the connection open
};

// A small HTTP/1.1 server on 127.0.0.1 that answers GETs by path and records them; paths
// it was not given get 404. Runs on the test's own event loop.
class TarballServer : public QObject
{
public:
    TarballServer();

    QUrl base() const;
    void serve(const QByteArray &path, const Served &answer) { m_answers.insert(path, answer); }
    const QList<QByteArray> &requested() const { return m_requested; }

private:
    void accept();
    void answer(class QTcpSocket *socket);

    QTcpServer m_server;
    QMap<QByteArray, Served> m_answers;
    QList<QByteArray> m_requested;
};
