#pragma once

#include "platform/InstanceChannel.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// The channel over a lock file and a local socket in the user's runtime folder, both named
// after a digest of the library path, so that two libraries run side by side. The socket
// answers only its own user: it is created user-only, and a peer of another user id is
// closed unheard.
class LocalInstanceChannel final : public InstanceChannel
{
    Q_OBJECT

public:
    static constexpr qsizetype messageLimit = 64 * 1024;
    static constexpr std::chrono::milliseconds handOverTime{2000};

    LocalInstanceChannel(const QString &libraryPath, const QString &runtimeFolder,
                         QObject *parent = nullptr);
    ~LocalInstanceChannel() override;

    Role claim() override;
    bool handOver(const QStringList &arguments) override;

    // The socket's path; the lock file is this path plus ".lock".
    const QString &socketPath() const { return m_socketPath; }

    // The message a later launch sends, and its reading; none for anything malformed or
    // over the limit.
    static QByteArray message(const QStringList &arguments);
    static std::optional<QStringList> argumentsOf(const QByteArray &message);

private:
    bool listen();
    void accept();
    void readFrom(QLocalSocket *socket);
    static bool samePeerUser(const QLocalSocket &socket);

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    std::optional<Role> m_role;
};
