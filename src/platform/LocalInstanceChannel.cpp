/*
 * Keeps one running copy per library. The first launch takes a lock file and listens on a
 * user-only local socket beside it. Later launches find the lock held and send their arguments
 * over the socket instead. claim settles the role once and caches it, and handOver is what a
 * launch in the Other role calls. Messages are compact JSON written by message and read back by
 * argumentsOf, and received is emitted once a sender disconnects.
 */
#include "platform/LocalInstanceChannel.h"

#include "platform/PlatformLog.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long a later launch may take to send its message before it is dropped.
constexpr int readTimeoutMs = 2000;

// The path is cleaned first, so "/a/b/" and "/a/b" share a channel. Only the first 32 of SHA-256's
// 64 hex digits are kept, which gives a socket name of the prefix plus 32 hex characters.
QString channelName(const QString &libraryPath)
{
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(libraryPath).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("quillmoor-") + QString::fromLatin1(digest.toHex().left(32));
}

} // namespace

LocalInstanceChannel::LocalInstanceChannel(const QString &libraryPath, const QString &runtimeFolder,
                                           QObject *parent)
    : InstanceChannel(parent)
    , m_socketPath(QDir(runtimeFolder).filePath(channelName(libraryPath)))
    , m_lock(m_socketPath + QStringLiteral(".lock"))
{
    // A lock left by a crashed copy is taken over once its process is gone, never by age.
    m_lock.setStaleLockTime(0);
}

LocalInstanceChannel::~LocalInstanceChannel()
{
    if (m_server)
        m_server->close();
}

InstanceChannel::Role LocalInstanceChannel::claim()
{
    // The role is settled once; later calls return it without touching the lock again.
    if (m_role)
        return *m_role;
    if (m_lock.tryLock(0)) {
        m_role = listen() ? Role::First : Role::Unavailable;
    } else if (m_lock.error() == QLockFile::LockFailedError) {
        m_role = Role::Other;
    } else {
        qCWarning(platformLog, "instance lock %s cannot be taken (error %d)",
                  qPrintable(m_lock.fileName()), int(m_lock.error()));
        m_role = Role::Unavailable;
    }
    return *m_role;
}

bool LocalInstanceChannel::listen()
{
    // Only the lock holder gets here, so a socket file left behind is stale.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    // Restricts the socket file to this user; samePeerUser adds a second check on each connection.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        qCWarning(platformLog, "instance socket %s: %s", qPrintable(m_socketPath),
                  qPrintable(m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &LocalInstanceChannel::accept);
    return true;
}

bool LocalInstanceChannel::samePeerUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED reports the credentials of the connecting process. If they cannot be read, the
    // peer is treated as another user.
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
        0)
        return false;
    return credentials.uid == getuid();
}

void LocalInstanceChannel::accept()
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!samePeerUser(*socket)) {
            qCWarning(platformLog, "instance socket: a peer of another user was closed");
            socket->abort();
            continue;
        }
        // The buffer lives on the heap, shared by the lambdas below, and is freed when the socket
        // is destroyed. The timer is a child of the socket and goes with it.
        auto *buffer = new QByteArray;
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket] {
            qCWarning(platformLog, "instance socket: a launch took too long to speak");
            socket->abort();
        });
        timer->start(readTimeoutMs);
        connect(socket, &QObject::destroyed, socket, [buffer] { delete buffer; });
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > messageLimit) {
                qCWarning(platformLog, "instance socket: message over %lld bytes dropped",
                          qlonglong(messageLimit));
                socket->abort();
            }
        });
        // A message counts as complete only when the sender disconnects, as handOver does after
        // writing. An empty buffer, or one cut off for size, is ignored.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer, timer] {
            timer->stop();
            buffer->append(socket->readAll());
            if (buffer->isEmpty() || buffer->size() > messageLimit)
                return;
            const std::optional<QStringList> arguments = argumentsOf(*buffer);
            if (!arguments) {
                qCWarning(platformLog, "instance socket: malformed message dropped");
                return;
            }
            emit received(*arguments);
        });
    }
}

bool LocalInstanceChannel::handOver(const QStringList &arguments)
{
    const QByteArray payload = message(arguments);
    if (payload.size() > messageLimit) {
        qCWarning(platformLog, "instance hand-over: arguments over %lld bytes",
                  qlonglong(messageLimit));
        return false;
    }
    // The first copy may still be starting: it takes the lock before it listens.
    const QDeadlineTimer deadline(handOverTime);
    // Retries every 50 ms until handOverTime runs out. With 2000 ms and no socket yet, that is
    // about 40 attempts.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        // Each wait is bounded by what is left of the deadline, kept at 1 ms or more so that it is
        // never zero or negative.
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(payload);
            while (socket.bytesToWrite() > 0 &&
                   socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) {
            }
            // Success means every byte left this side. Disconnecting then marks the end of the
            // message for the receiver.
            const bool sent = socket.bytesToWrite() == 0;
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(200);
            return sent;
        }
        QThread::msleep(50);
    }
    qCWarning(platformLog, "instance hand-over: the running copy did not answer");
    return false;
}

QByteArray LocalInstanceChannel::message(const QStringList &arguments)
{
    // Produces compact JSON: arguments a and b become {"arguments":["a","b"]}.
    return QJsonDocument(
               QJsonObject{{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}})
        .toJson(QJsonDocument::Compact);
}

std::optional<QStringList> LocalInstanceChannel::argumentsOf(const QByteArray &message)
{
    if (message.size() > messageLimit)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(QStringLiteral("arguments"));
    if (!value.isArray())
        return std::nullopt;
    QStringList arguments;
    // Any non-string element rejects the whole message. An empty array is valid and yields an
    // empty list.
    for (const QJsonValue &argument : value.toArray()) {
        if (!argument.isString())
            return std::nullopt;
        arguments.append(argument.toString());
    }
    return arguments;
}

#include "moc_LocalInstanceChannel.cpp"
