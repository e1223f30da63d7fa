#include "PrivateBus.h"

#include "common/Eventually.h"
#include "common/TestBuild.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

PrivateBus::PrivateBus()
{
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(TestBuild::scaledMs(5000)))
        return;
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(TestBuild::scaledMs(5000))) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    m_daemon.terminate();
    m_daemon.waitForFinished(TestBuild::scaledMs(5000));
}

QDBusConnection PrivateBus::connect(const QString &name) const
{
    return QDBusConnection::connectToBus(m_address, name);
}

bool PrivateBus::roundTrip(const QDBusConnection &connection, const QString &service)
{
    QDBusPendingCallWatcher echo(connection.asyncCall(QDBusMessage::createMethodCall(
        service, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"))));
    bool answered = false;
    QObject::connect(&echo, &QDBusPendingCallWatcher::finished, [&answered] { answered = true; });
    return eventually([&answered] { return answered; }, 5000);
}
