/*
 * Holds each account's notice sockets as weak pointers behind one mutex and sends them short JSON
 * notices. Others own the sockets; the hub only locks them to send or close. Every method gathers
 * strong pointers while holding the mutex and then sends or closes after releasing it, so no
 * socket call runs under the lock. A socket stays listed until forget() removes it by its address.
 */
#include "server/core/ChangeHub.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// WebSocket close codes: normal closure, going away and policy violation.
constexpr quint16 closeNormal = 1000;
constexpr quint16 closeGoingAway = 1001;
constexpr quint16 closePolicy = 1008;

// notice("changed") gives {"type":"changed"}.
QByteArray notice(const QString &type)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), type}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

ChangeHub::ChangeHub(int maxSocketsPerAccount, QObject *parent)
    : QObject(parent)
    , m_maxPerAccount(maxSocketsPerAccount)
{}

ChangeHub::~ChangeHub() = default;

void ChangeHub::adopt(const QString &account, const std::shared_ptr<NoticeSocket> &socket)
{
    std::shared_ptr<NoticeSocket> evicted;
    {
        std::lock_guard lock(m_mutex);
        QList<Entry> &sockets = m_sockets[account];
        // The raw address is stored beside the weak pointer so that forget() can still match an
        // entry whose socket has expired.
        sockets.append({socket.get(), socket});
        // With the default cap of 8, a ninth socket pushes out the oldest; if that one has already
        // gone, lock() gives null and nothing is closed.
        if (sockets.size() > m_maxPerAccount)
            evicted = sockets.takeFirst().socket.lock();
    }
    // The greeting and the eviction happen after the lock is released.
    socket->send(notice(QStringLiteral("hello")));
    if (evicted)
        evicted->close(closePolicy, "too many sockets");
}

void ChangeHub::forget(const NoticeSocket *socket)
{
    std::lock_guard lock(m_mutex);
    // The search stops at the first account holding the socket, and an emptied list is erased so
    // that accounts without sockets leave no entry.
    for (auto account = m_sockets.begin(); account != m_sockets.end(); ++account) {
        if (account->removeIf([socket](const Entry &entry) { return entry.key == socket; }) > 0) {
            if (account->isEmpty())
                m_sockets.erase(account);
            return;
        }
    }
}

void ChangeHub::changed(const QString &account)
{
    send(account, QStringLiteral("changed"));
}

void ChangeHub::install(const QString &account)
{
    send(account, QStringLiteral("install"));
}

void ChangeHub::retire(const QString &account)
{
    // Sending "changed" first lets clients hear it before their sockets close.
    changed(account);
    for (const std::shared_ptr<NoticeSocket> &socket : socketsOf(account))
        socket->close(closeNormal, "account changed");
}

void ChangeHub::closeAll()
{
    QList<std::shared_ptr<NoticeSocket>> sockets;
    {
        std::lock_guard lock(m_mutex);
        // as_const keeps the range loop from detaching the shared hash.
        for (const QList<Entry> &entries : std::as_const(m_sockets)) {
            for (const Entry &entry : entries) {
                if (std::shared_ptr<NoticeSocket> socket = entry.socket.lock())
                    sockets.append(std::move(socket));
            }
        }
    }
    for (const std::shared_ptr<NoticeSocket> &socket : sockets)
        socket->close(closeGoingAway, "server stopping");
}

QList<std::shared_ptr<NoticeSocket>> ChangeHub::socketsOf(const QString &account) const
{
    std::lock_guard lock(m_mutex);
    QList<std::shared_ptr<NoticeSocket>> sockets;
    // value() gives a copy, empty for an unknown account, without inserting a key.
    for (const Entry &entry : m_sockets.value(account)) {
        if (std::shared_ptr<NoticeSocket> socket = entry.socket.lock())
            sockets.append(std::move(socket));
    }
    return sockets;
}

void ChangeHub::send(const QString &account, const QString &type)
{
    // The message is built once and sent to every live socket of the account.
    const QByteArray message = notice(type);
    for (const std::shared_ptr<NoticeSocket> &socket : socketsOf(account))
        socket->send(message);
}

#include "moc_ChangeHub.cpp"
