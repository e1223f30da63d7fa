#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <csignal>
#include <sys/types.h>

// A real GNOME Keyring on a bus of the test's own, handled as its user and the system would:
// locked and unlocked with the password "private" (no prompt), or its process stopped and
// continued.
class KeyringControl
{
public:
    explicit KeyringControl(QDBusConnection bus = QDBusConnection::sessionBus())
        : m_bus(std::move(bus))
    {}

    // Continues a daemon the test left stopped.
    ~KeyringControl()
    {
        if (m_stopped > 0)
            ::kill(m_stopped, SIGCONT);
    }

    KeyringControl(const KeyringControl &) = delete;
    KeyringControl &operator=(const KeyringControl &) = delete;

    // Whether the call was answered; the error's text otherwise.
    QString lockLogin() const
    {
        return failureOf(
            call(serviceInterface, QStringLiteral("Lock"),
                 {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(loginCollection)})}));
    }

    // The keyring's own way of unlocking with the password, as a login does.
    QString unlockLogin() const
    {
        const QDBusMessage session =
            call(serviceInterface, QStringLiteral("OpenSession"),
                 {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        if (session.type() != QDBusMessage::ReplyMessage)
            return session.errorMessage();
        QDBusArgument secret;
        secret.beginStructure();
        secret << session.arguments().value(1).value<QDBusObjectPath>() << QByteArray()
               << QByteArray("private") << QStringLiteral("text/plain");
        secret.endStructure();
        return failureOf(call(
            QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
            QStringLiteral("UnlockWithMasterPassword"),
            {QVariant::fromValue(QDBusObjectPath(loginCollection)), QVariant::fromValue(secret)}));
    }

    // Stops the daemon's process, as kill -STOP does; false when it is not found.
    bool stop()
    {
        const QDBusReply<uint> pid = m_bus.interface()->servicePid(secretsName);
        if (!pid.isValid() || pid.value() == 0 || ::kill(pid_t(pid.value()), SIGSTOP) != 0)
            return false;
        m_stopped = pid_t(pid.value());
        return true;
    }

    void resume()
    {
        if (m_stopped > 0)
            ::kill(m_stopped, SIGCONT);
        m_stopped = 0;
    }

private:
    static inline const QString secretsName = QStringLiteral("org.freedesktop.secrets");
    static inline const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
    static inline const QString loginCollection =
        QStringLiteral("/org/freedesktop/secrets/collection/login");

    QDBusMessage call(const QString &interface, const QString &method,
                      const QVariantList &arguments) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            secretsName, QStringLiteral("/org/freedesktop/secrets"), interface, method);
        message.setArguments(arguments);
        return m_bus.call(message);
    }

    static QString failureOf(const QDBusMessage &reply)
    {
        return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage();
    }

    QDBusConnection m_bus;
    pid_t m_stopped = 0;
};
