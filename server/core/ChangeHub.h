#pragma once

#include "server/core/NoticeSocket.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

// The accounts' open WebSockets and the notices sent on them: {"type":"hello"} on
// connecting, {"type":"changed"} when the account's data changed, {"type":"install"} when an
// install request arrived. An account keeps a few sockets at most: a new one beyond the cap
// closes its oldest. Safe from any thread.
class ChangeHub : public QObject
{
    Q_OBJECT

public:
    explicit ChangeHub(int maxSocketsPerAccount = 8, QObject *parent = nullptr);
    ~ChangeHub() override;

    // Greets a socket of the account and keeps it until forget().
    void adopt(const QString &account, const std::shared_ptr<NoticeSocket> &socket);
    void forget(const NoticeSocket *socket);

    void changed(const QString &account);
    void install(const QString &account);
    // The account is gone: its sockets hear "changed" once more and are closed, so that
    // their clients reconnect with their new session.
    void retire(const QString &account);
    // The server stops: every socket is closed as going away.
    void closeAll();

    static constexpr qint64 maxIncomingBytes = 64 * 1024;

private:
    struct Entry
    {
        const NoticeSocket *key;
        std::weak_ptr<NoticeSocket> socket;
    };

    QList<std::shared_ptr<NoticeSocket>> socketsOf(const QString &account) const;
    void send(const QString &account, const QString &type);

    const int m_maxPerAccount;
    mutable std::mutex m_mutex;
    QHash<QString, QList<Entry>> m_sockets; // oldest first
};
