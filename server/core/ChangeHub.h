#pragma once

#include <QMultiHash>
#include <QObject>
#include <QString>

class QWebSocket;

// The accounts' open WebSockets and the notices sent on them: {"type":"hello"} on
// connecting, {"type":"changed"} when the account's data changed, {"type":"install"} when an
// install request arrived.
class ChangeHub : public QObject
{
    Q_OBJECT

public:
    explicit ChangeHub(QObject *parent = nullptr);
    ~ChangeHub() override;

    // Takes ownership of a socket of the account and greets it.
    void adopt(QWebSocket *socket, const QString &account);

    void changed(const QString &account);
    void install(const QString &account);
    // The account is gone: its sockets hear "changed" once more and are closed, so that
    // their clients reconnect with their new session.
    void retire(const QString &account);
    // The server stops: every socket is closed as going away.
    void closeAll();

    static constexpr qint64 maxIncomingBytes = 64 * 1024;

private:
    void send(const QString &account, const QString &type);

    QMultiHash<QString, QWebSocket *> m_sockets;
};
