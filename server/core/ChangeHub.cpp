#include "server/core/ChangeHub.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

namespace {

QString notice(const QString &type)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("type"), type}}).toJson(QJsonDocument::Compact));
}

} // namespace

ChangeHub::ChangeHub(QObject *parent)
    : QObject(parent)
{}

ChangeHub::~ChangeHub()
{
    for (QWebSocket *socket : std::as_const(m_sockets)) {
        socket->disconnect(this);
        delete socket;
    }
}

void ChangeHub::adopt(QWebSocket *socket, const QString &account)
{
    socket->setParent(this);
    socket->setMaxAllowedIncomingMessageSize(maxIncomingBytes);
    socket->setMaxAllowedIncomingFrameSize(maxIncomingBytes);
    m_sockets.insert(account, socket);
    connect(socket, &QWebSocket::disconnected, this, [this, socket, account] {
        m_sockets.remove(account, socket);
        socket->deleteLater();
    });
    socket->sendTextMessage(notice(QStringLiteral("hello")));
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
    changed(account);
    for (QWebSocket *socket : m_sockets.values(account))
        socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("account changed"));
}

void ChangeHub::closeAll()
{
    // Closing can take a socket out of the table at once; the walk is over a copy.
    const QList<QWebSocket *> sockets = m_sockets.values();
    for (QWebSocket *socket : sockets)
        socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("server stopping"));
}

void ChangeHub::send(const QString &account, const QString &type)
{
    const QString message = notice(type);
    for (QWebSocket *socket : m_sockets.values(account))
        socket->sendTextMessage(message);
}
